#pragma once
// The encoder's parameter: a continuous host parameter stepped by the
// encoder (accelerated relative input), shown on the indicator ring around
// it. The ring takes one SysEx message per value, F0 00 01 0F 00 11 00 11
// mode ring value F7, whose mode byte the strip chooses by what the encoder
// drives.
#include <windows.h>

#include <atomic>

#include "common/CritSec.h"
#include "midi/MidiMsg.h"
#include "mixer/MixParamFloat.h"

class CGDRotaryParam : public CMixParamFloat {
public:
    // The CMixParamFloat part with the messages; the ring message in ring
    // mode 3 for ring `stripIndex`.
    CGDRotaryParam(CControlSurface* surface, DWORD stripIndex, CMidiMsg* inputMsg, CMidiMsg* feedbackMsg,
                   CMidiMsg* touchMsg, DWORD touchValue, CMidiMsg* releaseMsg, DWORD releaseValue);

    // The mode byte of every later ring message.
    HRESULT SetRingMode(BYTE mode);
    BYTE GetRingMode() const { return m_ringMode.load(); }

    // Disabling darkens the ring first (ring value 0).
    HRESULT SetEnabled(BOOL enabled) override;
    // While enabled: the host value on the ring (0 for a binding the host
    // does not have), then the CMixParamFloat refresh.
    HRESULT RefreshValue(const float* hostValue) override;

    // Runs `change` under the parameter's lock, so that a refresh on another
    // thread sees the ring mode, binding and enabled flag of one rebinding
    // together.
    template <class Change>
    void Reconfigure(Change change)
    {
        CCritSecLock lock(Lock());
        change();
    }

    DWORD GetStripIndex() const { return m_stripIndex; }

private:
    CMidiMsg m_ringMsg;
    const DWORD m_stripIndex;
    std::atomic<BYTE> m_ringMode;
};
