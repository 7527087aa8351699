#pragma once
// A device surface for framework tests, in place of the real device layer:
// CreateSurfaceImp makes one of these, it records every call the framework
// makes on it, and its results are set through TestDeviceControl. The device
// hooks (refresh, transport LEDs, automation flag, settings) are recorded too,
// and the refresh and transport-LED hooks also on the device they were handed.
#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "surface/SurfaceImp.h"

class TestDevice : public CSurfaceImp {
public:
    explicit TestDevice(CControlSurface* owner);
    ~TestDevice() override;

    HRESULT Build() override;
    HRESULT OnConnect() override;
    HRESULT OnDisconnect() override;
    void GetStatusText(char* text) override;
    HRESULT OnRawMidiMsg(DWORD shortMsg) override;
    HRESULT OnRawLongMsg(DWORD count, BYTE* bytes) override;
    BOOL IsClean() override;
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;

    // The refresh, transport-LED and settings-refresh hooks that were handed
    // this device, in order, as they appear in TestDeviceControl::calls.
    void RecordHook(const std::string& call);
    std::vector<std::string> HookCalls();

private:
    std::vector<std::string> m_hookCalls;
};

// Process-wide settings and records of the test device; Reset() before each test.
struct TestDeviceControl {
    bool createDevice = true;  // CreateSurfaceImp answers null when false
    HRESULT buildResult = S_OK;
    std::function<HRESULT(TestDevice&)> onBuild;  // declares messages and states
    std::function<void(TestDevice&)> onDestroy;   // takes them down again
    std::string statusText = "Glidedeck";
    BOOL isClean = TRUE;
    HRESULT loadResult = S_OK;
    HRESULT saveResult = S_OK;
    BYTE automationEnabled = 0;
    bool recordRawInput = true;  // false: the raw MIDI handlers do nothing, as a quiet device's

    TestDevice* device = nullptr;    // the live test device, if any
    std::vector<std::string> calls;  // device methods and hooks, in order

    void Reset();
    void Record(const std::string& call);
    std::vector<std::string> Calls();
};

TestDeviceControl& TestDeviceState();
