#pragma once
// The COM object that the Cakewalk host creates for each control-surface
// instance: entry point of every host call, owner of the framework objects of
// one surface and of the device surface, and the way every other part of the
// plug-in reaches the host.
#include <windows.h>
#include <ocidl.h>

#include <atomic>

#include "common/CritSec.h"
#include "state/ContainerStates.h"
#include "ComObject.h"
#include "HostInterfaces.h"
#include "ModuleLocks.h"

class CMidiInputRouter;
class CHostNotifyDispatcher;
class CTimerManager;
class CStateMgr;
class CTransport;
class CLastParamChange;
class CSurfaceImp;

class CControlSurface : public IControlSurface,
                        public ISurfaceParamMapping,
                        public ICSProperties,
                        public IPersistStream,
                        public ISpecifyPropertyPages,
                        public com::ObjectRoot {
public:
    CControlSurface();
    ~CControlSurface() override;

    GLIDEDECK_COM_UNKNOWN

    // IDispatch, served from the type library.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* exception, UINT* argError) override;

    // IControlSurface
    HRESULT STDMETHODCALLTYPE GetStatusText(LPSTR pszStatus, DWORD* pdwLen) override;
    HRESULT STDMETHODCALLTYPE MidiInShortMsg(DWORD dwShortMsg) override;
    HRESULT STDMETHODCALLTYPE MidiInLongMsg(DWORD cbLongMsg, BYTE* pbLongMsg) override;
    HRESULT STDMETHODCALLTYPE Connect(IUnknown* pUnknown, HWND hwndApp) override;
    HRESULT STDMETHODCALLTYPE Disconnect() override;
    HRESULT STDMETHODCALLTYPE RefreshSurface(DWORD fdwRefresh, DWORD dwCookie) override;
    HRESULT STDMETHODCALLTYPE GetNoEchoMask(WORD* pwMask, BOOL* pbNoEchoSysx) override;

    // ISurfaceParamMapping
    HRESULT STDMETHODCALLTYPE GetBankRangeCount(DWORD* count) override;
    HRESULT STDMETHODCALLTYPE GetBankRange(DWORD index, DWORD* first, DWORD* last, DWORD* stripType) override;
    HRESULT STDMETHODCALLTYPE SetBankRange(DWORD first, DWORD stripType) override;
    HRESULT STDMETHODCALLTYPE GetMappingValue(DWORD* value) override;
    HRESULT STDMETHODCALLTYPE UnsupportedMapping() override;
    HRESULT STDMETHODCALLTYPE IgnoredMapping() override;

    // IPersistStream
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override;
    HRESULT STDMETHODCALLTYPE IsDirty() override;
    HRESULT STDMETHODCALLTYPE Load(IStream* pstm) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* pstm, BOOL fClearDirty) override;
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* pcbSize) override;

    // ISpecifyPropertyPages
    HRESULT STDMETHODCALLTYPE GetPages(CAUUID* pPages) override;

    // MIDI output to the surface through the host; E_UNEXPECTED while the
    // output is not open. Each send takes the MIDI output lock.
    HRESULT MidiOutShortMsg(DWORD message);
    HRESULT MidiOutLongMsg(DWORD count, BYTE* bytes);
    // Held across the words of one message (a controller pair, an NRPN) so
    // that no other sender's word comes between them on the surface, which
    // reads a pair by what came just before. Last in the lock order: under it
    // only the host's MIDI output call.
    CCritSec& GetMidiOutLock() { return m_midiOutLock; }
    // Ends the connection's output: every send after it, also one that was
    // waiting for the MIDI output lock, sends nothing until the next Connect.
    // Called under that lock right after the last words of a disconnect, so
    // that they stay the last.
    void CloseMidiOut();

    // Host interfaces with one added reference that the caller releases.
    HRESULT GetHostMixer(IHostMixer** out);
    HRESULT GetHostMixerExt(IHostMixerExt** out);
    HRESULT GetHostMidiOut(IHostMidiOut** out);
    HRESULT GetHostTransport(IHostTransport** out);
    HRESULT GetHostCommands(IHostCommands** out);
    HRESULT GetHostInterface6(IUnknown** out);
    HRESULT GetHostRefresh(IHostRefresh** out);
    // These two answer S_OK with null when the host did not offer them.
    HRESULT GetHostIdentity(IHostIdentity** out);
    HRESULT GetHostSurfaceFocus(IHostSurfaceFocus** out);

    HRESULT NotifyBankChanged();
    BOOL IsConnected() const { return m_connected; }
    // The id the host gave this surface at Connect; 0 without the host's
    // identity interface.
    DWORD GetSurfaceId() const { return m_surfaceId.load(); }
    bool IsTrackParam13Set(DWORD stripType, DWORD stripNumber);

    // State accessors of a state group (group in the high 16 bits of an id).
    DWORD GetHostStripType(WORD group);
    int GetBankOffset(WORD group);
    int GetSelectedStrip(WORD group);

    CMidiInputRouter* GetInputRouter() const { return m_pRouter; }
    CHostNotifyDispatcher* GetDispatcher() const { return m_pDispatcher; }
    CTimerManager* GetTimerManager() const { return m_pTimerMgr; }
    CStateMgr* GetStateMgr() const { return m_pStateMgr; }
    CTransport* GetTransport() const { return m_pTransport; }
    CLastParamChange* GetLastParamChange() const { return m_pLastParamChange; }
    CSurfaceImp* GetSurfaceImp() const { return m_pSurfaceImp; }

protected:
    const com::InterfaceEntry* GetInterfaceMap() const override;

private:
    // The host's interfaces, in the order Connect asks for them.
    enum HostSlot {
        kCommands,
        kMixer,
        kMixerExt,
        kMidiOut,
        kTransport,
        kInterface6,
        kRefresh,
        kInterface8,
        kIdentity,
        kInterface10,
        kSurfaceFocus,
        kInterface12,
        kHostSlotCount
    };
    template <class I>
    HRESULT GetHeldInterface(HostSlot slot, I** out, bool allowMissing);
    IUnknown* TakeHostReference(HostSlot slot);
    void ReleaseHostInterfaces();
    // The value of the current container's state that stateOf names; -1
    // when the container state or that state is missing, or the container
    // state holds no container.
    int GetContainerState(WORD group, WORD (*stateOf)(Container));

    HWND m_hwndApp = nullptr;
    // Replaced by Connect and Disconnect, read by the getters on other
    // threads: a reader takes its own reference under m_hostLock, so a
    // Disconnect running meanwhile cannot free an interface in use. MIDI
    // output uses m_openMidiOut instead.
    IUnknown* m_host[kHostSlotCount] = {};
    CCritSec m_hostLock;
    // Written by Connect, read on the MIDI and refresh threads.
    std::atomic<DWORD> m_surfaceId{0};
    DWORD m_hostValue = 0;
    CMidiInputRouter* m_pRouter = nullptr;
    CHostNotifyDispatcher* m_pDispatcher = nullptr;
    CTimerManager* m_pTimerMgr = nullptr;
    CStateMgr* m_pStateMgr = nullptr;
    CTransport* m_pTransport = nullptr;
    CLastParamChange* m_pLastParamChange = nullptr;
    std::atomic<BOOL> m_connected{FALSE};
    // The surface lock: Connect, Disconnect and RefreshSurface. First in the
    // lock order (docs/architecture.md).
    CCritSec m_lock;
    CCritSec m_midiOutLock;
    // The connection's open output: the held MIDI output interface, borrowed
    // under m_midiOutLock by each send, which so needs no reference of its
    // own. Null while closed; the held reference is given back only after
    // this is cleared under that lock, so no send is under way then.
    IHostMidiOut* m_openMidiOut = nullptr;
    CSurfaceImp* m_pSurfaceImp = nullptr;
    com::AppLock m_appLock;
};
