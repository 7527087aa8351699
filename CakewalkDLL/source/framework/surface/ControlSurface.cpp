/*
 * Joins a host to one control surface: it creates and owns the framework objects, obtains the
 * host's interfaces and passes the host's calls on. Connect fills a table of host interfaces and
 * then has the device surface build itself. Incoming MIDI goes to the device surface and then to
 * the router, and a refresh goes to the device surface and then to the dispatcher. Settings are
 * streamed as the states' part followed by the device's part. Separate locks cover connecting and
 * refreshing, the interface table, and the open MIDI output.
 */
#include "surface/ControlSurface.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "HostMixerIds.h"
#include "host/HostNotifyDispatcher.h"
#include "midi/MidiInputRouter.h"
#include "module/ClassIds.h"
#include "state/StateMgr.h"
#include "surface/DeviceLayer.h"
#include "surface/SurfaceImp.h"
#include "timer/LastParamChange.h"
#include "timer/TimerManager.h"
#include "transport/Transport.h"

namespace {

// The host interfaces in the order Connect asks for them; required ones end
// Connect on any result other than S_OK.
struct HostInterfaceInfo {
    const IID* iid;
    bool required;
};
// Indexed by HostSlot: what entry n yields is stored in m_host[n], and the casts in Connect and
// the getters rely on that. Change this table and the enum together.
const HostInterfaceInfo kHostInterfaces[] = {
    {&IID_IHostCommands, true},     {&IID_IHostMixer, true},         {&IID_IHostMixerExt, false},
    {&IID_IHostMidiOut, true},      {&IID_IHostTransport, true},     {&IID_IHostInterface6, true},
    {&IID_IHostRefresh, true},      {&IID_IHostInterface8, false},   {&IID_IHostIdentity, false},
    {&IID_IHostInterface10, false}, {&IID_IHostSurfaceFocus, false}, {&IID_IHostInterface12, false},
};

const DWORD kStatusTextSize = 64;
// What GetSizeMax tells the host to reserve for the saved settings.
const ULONGLONG kSavedSettingsMaxBytes = 4096;

}  // namespace

CControlSurface::CControlSurface()
{
    // A failed allocation leaves null here, which is why later methods test these pointers. The
    // device surface is created last, when the other objects can already be reached through the
    // getters.
    m_pRouter = new (std::nothrow) CMidiInputRouter(this);
    m_pDispatcher = new (std::nothrow) CHostNotifyDispatcher(this);
    m_pTimerMgr = new (std::nothrow) CTimerManager(this);
    m_pStateMgr = new (std::nothrow) CStateMgr(this);
    m_pTransport = new (std::nothrow) CTransport(this);
    m_pLastParamChange = new (std::nothrow) CLastParamChange(this);
    m_pSurfaceImp = CreateSurfaceImp(this);
}

CControlSurface::~CControlSurface()
{
    m_hwndApp = nullptr;
    // Stop the timer first: no timer client may run while its owner goes.
    if (m_pTimerMgr)
        m_pTimerMgr->EnableTimer(FALSE);
    delete m_pTransport;
    // The device's objects ask for the transport as they go.
    m_pTransport = nullptr;
    // The managers below are still alive at this point, so whatever the device surface reaches
    // through their getters while it is destroyed still exists.
    delete m_pSurfaceImp;
    delete m_pLastParamChange;
    delete m_pStateMgr;
    delete m_pTimerMgr;
    delete m_pDispatcher;
    delete m_pRouter;
    // Whatever Disconnect did not release (a failed Connect, or no Disconnect
    // at all) is given back here, so no host reference leaks.
    ReleaseHostInterfaces();
}

// Pairs each IID with a cast to the matching base, because with multiple inheritance each
// interface has its own address inside the object. IDispatch goes through IControlSurface, so both
// IIDs yield the same pointer. The null entry ends the list.
const com::InterfaceEntry* CControlSurface::GetInterfaceMap() const
{
    static const com::InterfaceEntry map[] = {
        {&IID_IDispatch, &com::CastTo<CControlSurface, IControlSurface>},
        {&IID_IControlSurface, &com::CastTo<CControlSurface, IControlSurface>},
        {&IID_ISurfaceParamMapping, &com::CastTo<CControlSurface, ISurfaceParamMapping>},
        {&IID_ICSProperties, &com::CastTo<CControlSurface, ICSProperties>},
        {&IID_IPersistStream, &com::CastTo<CControlSurface, IPersistStream>},
        {&IID_ISpecifyPropertyPages, &com::CastTo<CControlSurface, ISpecifyPropertyPages>},
        {nullptr, nullptr},
    };
    return map;
}

// ---- Host interfaces ---------------------------------------------------

void CControlSurface::ReleaseHostInterfaces()
{
    // Release order of the host's interfaces.
    static const HostSlot order[] = {kCommands, kMixer,      kMixerExt, kMidiOut,     kTransport,   kInterface6,
                                     kRefresh,  kInterface8, kIdentity, kInterface10, kInterface12, kSurfaceFocus};
    CloseMidiOut();
    IUnknown* taken[kHostSlotCount] = {};
    {
        CCritSecLock lock(m_hostLock);
        // The swap leaves null in the slot, so a repeated call finds nothing to release. The array
        // follows the release order, which differs from the enum at its end: kInterface12 goes
        // before kSurfaceFocus.
        for (int i = 0; i < kHostSlotCount; ++i)
            std::swap(taken[i], m_host[order[i]]);
    }
    // Released outside the locks: a host's Release may call back into us.
    for (IUnknown* unknown : taken)
        if (unknown)
            unknown->Release();
}

IUnknown* CControlSurface::TakeHostReference(HostSlot slot)
{
    CCritSecLock lock(m_hostLock);
    IUnknown* unknown = m_host[slot];
    if (unknown)
        unknown->AddRef();
    return unknown;
}

template <class I>
HRESULT CControlSurface::GetHeldInterface(HostSlot slot, I** out, bool allowMissing)
{
    if (!out)
        return E_POINTER;
    *out = static_cast<I*>(TakeHostReference(slot));
    if (!*out && !allowMissing)
        return E_UNEXPECTED;
    return S_OK;
}

HRESULT CControlSurface::GetHostCommands(IHostCommands** out) { return GetHeldInterface(kCommands, out, false); }
HRESULT CControlSurface::GetHostMixer(IHostMixer** out) { return GetHeldInterface(kMixer, out, false); }
HRESULT CControlSurface::GetHostMixerExt(IHostMixerExt** out) { return GetHeldInterface(kMixerExt, out, false); }
HRESULT CControlSurface::GetHostMidiOut(IHostMidiOut** out) { return GetHeldInterface(kMidiOut, out, false); }
HRESULT CControlSurface::GetHostTransport(IHostTransport** out) { return GetHeldInterface(kTransport, out, false); }
HRESULT CControlSurface::GetHostInterface6(IUnknown** out) { return GetHeldInterface(kInterface6, out, false); }
HRESULT CControlSurface::GetHostRefresh(IHostRefresh** out) { return GetHeldInterface(kRefresh, out, false); }
HRESULT CControlSurface::GetHostIdentity(IHostIdentity** out) { return GetHeldInterface(kIdentity, out, true); }
HRESULT CControlSurface::GetHostSurfaceFocus(IHostSurfaceFocus** out)
{
    return GetHeldInterface(kSurfaceFocus, out, true);
}

// ---- IControlSurface ---------------------------------------------------

HRESULT CControlSurface::Connect(IUnknown* pUnknown, HWND hwndApp)
{
    // Held to the end, through the host calls and the device build, so a refresh on another thread
    // waits for the outcome. The lock is re-entrant, which the Disconnect call further down
    // depends on.
    CCritSecLock lock(m_lock);
    m_hwndApp = hwndApp;
    if (!pUnknown)
        return E_POINTER;

    // A second Connect without Disconnect must not leak what the first holds.
    // What it gives back ends that connection and its registration, so a
    // Connect that fails from here on leaves the surface disconnected.
    ReleaseHostInterfaces();
    m_connected = FALSE;
    m_surfaceId = 0;

    for (int slot = 0; slot < kHostSlotCount; ++slot) {
        IUnknown* obtained = nullptr;
        const HRESULT hr = pUnknown->QueryInterface(*kHostInterfaces[slot].iid, reinterpret_cast<void**>(&obtained));
        // Success without an interface is no interface.
        if (kHostInterfaces[slot].required && (hr != S_OK || !obtained)) {
            // A failed QueryInterface hands over no reference, so a pointer left behind by one
            // must not be released.
            if (obtained && SUCCEEDED(hr))
                obtained->Release();
            // S_OK with a null pointer becomes E_NOINTERFACE, so the caller does not take it for
            // success. Interfaces from earlier rounds stay in m_host until Disconnect, another
            // Connect or the destructor releases them.
            return hr != S_OK ? hr : E_NOINTERFACE;
        }
        if (FAILED(hr) || !obtained)
            continue;
        {
            CCritSecLock hostLock(m_hostLock);
            // The reference QueryInterface added moves into the table without another AddRef;
            // ReleaseHostInterfaces gives it back.
            m_host[slot] = obtained;
        }
        if (slot == kMidiOut) {
            // A new connection's output opens with it.
            CCritSecLock out(m_midiOutLock);
            m_openMidiOut = static_cast<IHostMidiOut*>(obtained);
        }
        if (slot == kIdentity) {
            // The host needs a plain DWORD to write to, and m_surfaceId is atomic, so the id
            // passes through a local.
            DWORD surfaceId = 0;
            const HRESULT registered =
                static_cast<IHostIdentity*>(obtained)->RegisterSurface(static_cast<IControlSurface*>(this), &surfaceId);
            m_surfaceId = surfaceId;
            // The identity interface is optional, but once the host offers it, registration has to
            // succeed or Connect ends here.
            if (registered != S_OK)
                return registered;
        } else if (slot == kInterface10) {
            static_cast<IHostInterface10*>(obtained)->GetHostValue(&m_hostValue);
        }
    }

    if (m_pSurfaceImp) {
        const HRESULT built = m_pSurfaceImp->Build();
        // Settings the host loaded before the device declared its states
        // take effect now, and reach the device as a load's would.
        if (built == S_OK && m_pStateMgr && m_pStateMgr->ApplyKeptLoadedStates())
            RefreshSettings(m_pSurfaceImp);
        // Called after a failed build too, so the OnDisconnect made by the Disconnect below has
        // its counterpart.
        m_pSurfaceImp->OnConnect();
        if (built != S_OK) {
            Disconnect();
            return E_FAIL;
        }
    }
    // Set last: IsConnected takes no lock and answers FALSE until the device is built and told of
    // the connection.
    m_connected = TRUE;
    return S_OK;
}

HRESULT CControlSurface::Disconnect()
{
    CCritSecLock lock(m_lock);
    m_connected = FALSE;
    // The device is told while the interfaces and the MIDI output are still held, so it can send
    // its last words. Releasing first would make those sends return E_UNEXPECTED.
    if (m_pSurfaceImp)
        m_pSurfaceImp->OnDisconnect();
    ReleaseHostInterfaces();
    return S_OK;
}

HRESULT CControlSurface::MidiInShortMsg(DWORD dwShortMsg)
{
    if (!m_pRouter)
        return E_UNEXPECTED;
    // The device surface gets the raw message before the router does. This method does not take
    // the surface lock, so input is not held up by a Connect or refresh running on another thread.
    if (m_pSurfaceImp)
        m_pSurfaceImp->OnRawMidiMsg(dwShortMsg);
    m_pRouter->OnShortMsg(dwShortMsg);
    return S_OK;
}

HRESULT CControlSurface::MidiInLongMsg(DWORD cbLongMsg, BYTE* pbLongMsg)
{
    if (!m_pRouter)
        return E_UNEXPECTED;
    // A host that passes no bytes with a count would make us read nowhere.
    if (!pbLongMsg && cbLongMsg != 0)
        return E_POINTER;
    if (m_pSurfaceImp)
        m_pSurfaceImp->OnRawLongMsg(cbLongMsg, pbLongMsg);
    m_pRouter->OnLongMsg(cbLongMsg, pbLongMsg);
    return S_OK;
}

HRESULT CControlSurface::RefreshSurface(DWORD fdwRefresh, DWORD dwCookie)
{
    CCritSecLock lock(m_lock);
    if (!m_pDispatcher)
        return E_UNEXPECTED;
    if (!m_connected)
        return S_FALSE;
    // Both steps run under the surface lock, so a Disconnect on another thread cannot release the
    // host's interfaces between them.
    OnRefreshSurface(m_pSurfaceImp, fdwRefresh);
    m_pDispatcher->Dispatch(fdwRefresh, dwCookie);
    return S_OK;
}

HRESULT CControlSurface::GetStatusText(LPSTR pszStatus, DWORD* pdwLen)
{
    if (!pdwLen)
        return E_POINTER;
    if (!m_pSurfaceImp)
        return E_UNEXPECTED;
    char text[kStatusTextSize] = {};
    m_pSurfaceImp->GetStatusText(text);
    // Forces an end to the text, so that strlen stays inside the buffer whatever the device wrote.
    text[kStatusTextSize - 1] = '\0';
    // For the text "Ready" needed is 6. A capacity of 10 copies 6 bytes, zeroes the other 4 and
    // reports 6; a capacity of 4 copies "Read" and reports 4. With a null pszStatus only the
    // length is reported, still limited by the capacity passed in.
    const DWORD capacity = *pdwLen;
    const DWORD needed = static_cast<DWORD>(std::strlen(text)) + 1;
    *pdwLen = std::min(capacity, needed);
    if (pszStatus) {
        // Copy at most the caller's capacity and zero the rest of it: a text
        // that does not fit arrives cut, without a terminator.
        const DWORD copied = std::min(capacity, needed);
        std::memcpy(pszStatus, text, copied);
        if (capacity > copied)
            std::memset(pszStatus + copied, 0, capacity - copied);
    }
    return S_OK;
}

HRESULT CControlSurface::GetNoEchoMask(WORD* pwMask, BOOL* pbNoEchoSysx)
{
    if (!pwMask || !pbNoEchoSysx)
        return E_POINTER;
    *pwMask = 1;
    *pbNoEchoSysx = FALSE;
    return S_OK;
}

// ---- IPersistStream ----------------------------------------------------

HRESULT CControlSurface::GetClassID(CLSID* pClassID)
{
    if (!pClassID)
        return E_POINTER;
    *pClassID = CLSID_ControlSurface;
    return S_OK;
}

HRESULT CControlSurface::IsDirty()
{
    if (!m_pSurfaceImp || !m_pStateMgr)
        return E_UNEXPECTED;
    // S_OK is the answer for changed settings and S_FALSE for unchanged ones; a change in either
    // part is enough.
    if (!m_pStateMgr->IsUnchanged() || !m_pSurfaceImp->IsClean())
        return S_OK;
    return S_FALSE;
}

HRESULT CControlSurface::Load(IStream* pstm)
{
    if (!m_pSurfaceImp || !m_pStateMgr)
        return E_UNEXPECTED;
    // The device reads on from where the states stop in the stream, so this order must match the
    // one in Save. If either part fails, RefreshSettings is skipped.
    HRESULT hr = m_pStateMgr->LoadStates(pstm, &CLSID_ControlSurface);
    if (FAILED(hr))
        return hr;
    hr = m_pSurfaceImp->Load(pstm);
    if (FAILED(hr))
        return hr;
    RefreshSettings(m_pSurfaceImp);
    return S_OK;
}

HRESULT CControlSurface::Save(IStream* pstm, BOOL fClearDirty)
{
    if (!m_pSurfaceImp || !m_pStateMgr)
        return E_UNEXPECTED;
    // fClearDirty goes to both parts because IsDirty asks both.
    HRESULT hr = m_pStateMgr->SaveStates(pstm, fClearDirty, &CLSID_ControlSurface);
    if (FAILED(hr))
        return hr;
    hr = m_pSurfaceImp->Save(pstm, fClearDirty);
    if (FAILED(hr))
        return hr;
    RefreshSettings(m_pSurfaceImp);
    return S_OK;
}

HRESULT CControlSurface::GetSizeMax(ULARGE_INTEGER* pcbSize)
{
    if (!pcbSize)
        return E_POINTER;
    pcbSize->QuadPart = kSavedSettingsMaxBytes;
    return S_OK;
}

// ---- ISpecifyPropertyPages ---------------------------------------------

HRESULT CControlSurface::GetPages(CAUUID* pPages)
{
    if (!pPages)
        return E_POINTER;
    // The count stays 0 until the allocation succeeds, so E_OUTOFMEMORY comes with an empty list.
    // The array is COM task memory because the caller frees it with CoTaskMemFree.
    pPages->cElems = 0;
    pPages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    if (!pPages->pElems)
        return E_OUTOFMEMORY;
    pPages->cElems = 1;
    pPages->pElems[0] = CLSID_ControlSurfacePropPage;
    return S_OK;
}

// ---- Operations for the rest of the plug-in -----------------------------

HRESULT CControlSurface::MidiOutShortMsg(DWORD message)
{
    // Re-entrant, so a thread already holding GetMidiOutLock for a longer message can send each
    // word through here.
    CCritSecLock whole(m_midiOutLock);
    if (!m_openMidiOut)
        return E_UNEXPECTED;
    return m_openMidiOut->SendShortMsg(static_cast<IControlSurface*>(this), message);
}

HRESULT CControlSurface::MidiOutLongMsg(DWORD count, BYTE* bytes)
{
    CCritSecLock whole(m_midiOutLock);
    if (!m_openMidiOut)
        return E_UNEXPECTED;
    return m_openMidiOut->SendLongMsg(static_cast<IControlSurface*>(this), count, bytes);
}

void CControlSurface::CloseMidiOut()
{
    // Waits for a send on another thread to finish. The table keeps its reference, so
    // GetHostMidiOut still hands out the interface until ReleaseHostInterfaces runs.
    CCritSecLock whole(m_midiOutLock);
    m_openMidiOut = nullptr;
}

HRESULT CControlSurface::NotifyBankChanged()
{
    // The call is made on a reference of its own, without holding the table's lock during the host
    // call.
    IHostSurfaceFocus* focus = static_cast<IHostSurfaceFocus*>(TakeHostReference(kSurfaceFocus));
    if (!focus)
        return E_NOTIMPL;
    const HRESULT hr = focus->NotifyBankChanged(m_surfaceId);
    focus->Release();
    return hr;
}

bool CControlSurface::IsTrackParam13Set(DWORD stripType, DWORD stripNumber)
{
    if (stripType != kHostStripTracks)
        return false;
    IHostMixer* mixer = static_cast<IHostMixer*>(TakeHostReference(kMixer));
    if (!mixer)
        return false;
    // The call's result is not looked at: if the host leaves value untouched, it stays 0 and the
    // answer is false. Exactly 0.5 also counts as not set.
    float value = 0.0f;
    mixer->GetParamValue(kHostStripTracks, stripNumber, kParamTrackIdSetSwitch, 0, &value);
    mixer->Release();
    return value > 0.5f;
}
