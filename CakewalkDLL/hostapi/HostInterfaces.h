#pragma once
// The Cakewalk host's control-surface interfaces, declared from the host's
// identifiers and the slot positions the plug-in calls. The host calls our
// objects and we call its objects by slot, so every method sits at a fixed
// position (0 to 2 are IUnknown's). Slots the plug-in never calls are
// declared as placeholders so that later slots do not shift; the names of
// the methods are ours.
#include <windows.h>
#include <ocidl.h>

#include "HostTime.h"

// Placeholder for a host slot that the plug-in never calls.
#define GLIDEDECK_HOST_SLOT(n) virtual HRESULT STDMETHODCALLTYPE UnusedSlot##n() = 0

// ---- Interfaces the plug-in implements ------------------------------------

// {933A0E58-A8FC-491E-9F4A-DC85B7CC1BE5}; derives from IDispatch, so its own
// methods take slots 7 to 13.
struct IControlSurface : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE GetStatusText(LPSTR pszStatus, DWORD* pdwLen) = 0;
    virtual HRESULT STDMETHODCALLTYPE MidiInShortMsg(DWORD dwShortMsg) = 0;
    virtual HRESULT STDMETHODCALLTYPE MidiInLongMsg(DWORD cbLongMsg, BYTE* pbLongMsg) = 0;
    virtual HRESULT STDMETHODCALLTYPE Connect(IUnknown* pUnknown, HWND hwndApp) = 0;
    virtual HRESULT STDMETHODCALLTYPE Disconnect() = 0;
    virtual HRESULT STDMETHODCALLTYPE RefreshSurface(DWORD fdwRefresh, DWORD dwCookie) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNoEchoMask(WORD* pwMask, BOOL* pbNoEchoSysx) = 0;
};

// {F370F4A5-E07B-4E3E-B23A-5C8F5507A85E}; no methods: lets the property page
// recognise a surface.
struct ICSProperties : public IUnknown {};

// {D247257B-D801-40D2-BA6C-D2A826BE7221}. Slots 7 and 8 answer E_NOTIMPL and
// S_OK without reading their arguments, so they are declared without any:
// the plug-in ships for x86_64, where the caller owns the argument area.
struct ISurfaceParamMapping : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetBankRangeCount(DWORD* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBankRange(DWORD index, DWORD* first, DWORD* last, DWORD* stripType) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetBankRange(DWORD first, DWORD stripType) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMappingValue(DWORD* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnsupportedMapping() = 0;
    virtual HRESULT STDMETHODCALLTYPE IgnoredMapping() = 0;
};

// ---- Interfaces of the host ---------------------------------------------

// 1: host commands.
struct IHostCommands : public IUnknown {
    GLIDEDECK_HOST_SLOT(3);
    GLIDEDECK_HOST_SLOT(4);
    virtual HRESULT STDMETHODCALLTYPE RunCommand(DWORD commandId) = 0;  // 5
};

// 2: host mixer. A parameter is named by strip type, strip number, parameter
// id and parameter number.
struct IHostMixer : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetStripCount(DWORD stripType, DWORD* count) = 0;  // 3
    virtual HRESULT STDMETHODCALLTYPE GetStripName(DWORD stripType, DWORD stripNum, char* buffer,
                                                   DWORD* length) = 0;  // 4
    GLIDEDECK_HOST_SLOT(5);
    virtual HRESULT STDMETHODCALLTYPE GetParamName(DWORD stripType, DWORD stripNum, DWORD paramId, DWORD paramNum,
                                                   char* buffer, DWORD* length) = 0;  // 6
    virtual HRESULT STDMETHODCALLTYPE SetParamValue(DWORD stripType, DWORD stripNum, DWORD paramId, DWORD paramNum,
                                                    float value, DWORD trigger) = 0;  // 7
    virtual HRESULT STDMETHODCALLTYPE GetParamValue(DWORD stripType, DWORD stripNum, DWORD paramId, DWORD paramNum,
                                                    float* value) = 0;  // 8
    virtual HRESULT STDMETHODCALLTYPE GetParamText(DWORD stripType, DWORD stripNum, DWORD paramId, DWORD paramNum,
                                                   float value, char* buffer, DWORD* length) = 0;  // 9
    virtual HRESULT STDMETHODCALLTYPE SetParamTouch(DWORD stripType, DWORD stripNum, DWORD paramId, DWORD paramNum,
                                                    BOOL touched) = 0;  // 10
    virtual HRESULT STDMETHODCALLTYPE SetWriteEnable(DWORD stripType, DWORD stripNum, DWORD paramId, DWORD paramNum,
                                                     BOOL enable) = 0;  // 11
    virtual HRESULT STDMETHODCALLTYPE GetWriteEnable(DWORD stripType, DWORD stripNum, DWORD paramId, DWORD paramNum,
                                                     BOOL* enabled) = 0;  // 12
};

// 3: host mixer extension.
struct IHostMixerExt : public IUnknown {
    GLIDEDECK_HOST_SLOT(3);
    GLIDEDECK_HOST_SLOT(4);
    GLIDEDECK_HOST_SLOT(5);
    GLIDEDECK_HOST_SLOT(6);
    GLIDEDECK_HOST_SLOT(7);
    GLIDEDECK_HOST_SLOT(8);
    GLIDEDECK_HOST_SLOT(9);
    GLIDEDECK_HOST_SLOT(10);
    GLIDEDECK_HOST_SLOT(11);
    GLIDEDECK_HOST_SLOT(12);
    GLIDEDECK_HOST_SLOT(13);
    virtual HRESULT STDMETHODCALLTYPE SetReadEnable(DWORD stripType, DWORD stripNum, DWORD paramId, DWORD paramNum,
                                                    BOOL enable) = 0;  // 14
    virtual HRESULT STDMETHODCALLTYPE GetReadEnable(DWORD stripType, DWORD stripNum, DWORD paramId, DWORD paramNum,
                                                    BOOL* enabled) = 0;  // 15
};

// 4: host MIDI output to the surface.
struct IHostMidiOut : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SendShortMsg(IControlSurface* sender, DWORD message) = 0;            // 3
    virtual HRESULT STDMETHODCALLTYPE SendLongMsg(IControlSurface* sender, DWORD count, BYTE* bytes) = 0;  // 4
};

// 5: host transport.
struct IHostTransport : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetTransportFlag(DWORD flagId, BOOL value) = 0;   // 3
    virtual HRESULT STDMETHODCALLTYPE GetTransportFlag(DWORD flagId, BOOL* value) = 0;  // 4
    virtual HRESULT STDMETHODCALLTYPE SetTimeMark(DWORD markId, HostTime* time) = 0;    // 5
    virtual HRESULT STDMETHODCALLTYPE GetTimeMark(DWORD markId, HostTime* time) = 0;    // 6
};

// 7: host refresh requests.
struct IHostRefresh : public IUnknown {
    GLIDEDECK_HOST_SLOT(3);
    GLIDEDECK_HOST_SLOT(4);
    virtual HRESULT STDMETHODCALLTYPE RequestRefresh(DWORD cookie) = 0;  // 5
    virtual HRESULT STDMETHODCALLTYPE NotifyBankMoved(DWORD value) = 0;  // 6, called with 0 after a bank change
};

// 9: host identity.
struct IHostIdentity : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE RegisterSurface(IControlSurface* surface, DWORD* surfaceId) = 0;  // 3
    GLIDEDECK_HOST_SLOT(4);
    GLIDEDECK_HOST_SLOT(5);
    virtual HRESULT STDMETHODCALLTYPE QueryCapability(DWORD capability) = 0;  // 6, 0 means present
};

// 10: asked once at connect for a value that nothing reads.
struct IHostInterface10 : public IUnknown {
    GLIDEDECK_HOST_SLOT(3);
    GLIDEDECK_HOST_SLOT(4);
    GLIDEDECK_HOST_SLOT(5);
    GLIDEDECK_HOST_SLOT(6);
    virtual HRESULT STDMETHODCALLTYPE GetHostValue(DWORD* value) = 0;  // 7
};

// 11: host surface focus.
struct IHostSurfaceFocus : public IUnknown {
    GLIDEDECK_HOST_SLOT(3);
    GLIDEDECK_HOST_SLOT(4);
    GLIDEDECK_HOST_SLOT(5);
    GLIDEDECK_HOST_SLOT(6);
    GLIDEDECK_HOST_SLOT(7);
    virtual HRESULT STDMETHODCALLTYPE NotifyBankChanged(DWORD surfaceId) = 0;  // 8
};

#undef GLIDEDECK_HOST_SLOT

// Interface identifiers, defined in HostInterfaces.cpp.
extern const IID IID_IControlSurface;
extern const IID IID_ICSProperties;
extern const IID IID_ISurfaceParamMapping;
extern const IID IID_IHostCommands;
extern const IID IID_IHostMixer;
extern const IID IID_IHostMixerExt;
extern const IID IID_IHostMidiOut;
extern const IID IID_IHostTransport;
extern const IID IID_IHostInterface6;
extern const IID IID_IHostRefresh;
extern const IID IID_IHostInterface8;
extern const IID IID_IHostIdentity;
extern const IID IID_IHostInterface10;
extern const IID IID_IHostSurfaceFocus;
extern const IID IID_IHostInterface12;
