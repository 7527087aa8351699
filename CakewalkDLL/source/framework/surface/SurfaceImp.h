#pragma once
// The device interface of the framework: what CControlSurface calls on the
// device surface. The device layer derives its surface from it and makes it
// through CreateSurfaceImp (surface/DeviceLayer.h).
#include <windows.h>
#include <objidl.h>

class CControlSurface;

class CSurfaceImp {
public:
    explicit CSurfaceImp(CControlSurface* owner) : m_pSurface(owner) {}
    virtual ~CSurfaceImp() {}
    CSurfaceImp(const CSurfaceImp&) = delete;
    CSurfaceImp& operator=(const CSurfaceImp&) = delete;

    // Declares the device's messages, states and bindings; 0 is success.
    virtual HRESULT Build() = 0;
    virtual HRESULT OnConnect() { return S_FALSE; }
    virtual HRESULT OnDisconnect() { return S_FALSE; }
    // Writes a zero-terminated text into a 64-byte buffer.
    virtual void GetStatusText(char* text) = 0;
    virtual HRESULT OnRawMidiMsg(DWORD /*shortMsg*/) { return S_FALSE; }
    virtual HRESULT OnRawLongMsg(DWORD /*count*/, BYTE* /*bytes*/) { return S_FALSE; }
    // Non-zero when the device holds nothing unsaved.
    virtual BOOL IsClean() { return TRUE; }
    virtual HRESULT Load(IStream* /*stream*/) { return S_OK; }
    virtual HRESULT Save(IStream* /*stream*/, BOOL /*clearDirty*/) { return S_OK; }

    CControlSurface* GetSurface() const { return m_pSurface; }

protected:
    CControlSurface* m_pSurface;
};
