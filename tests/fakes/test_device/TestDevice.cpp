/*
 * Implements a scripted device together with the device-layer functions the framework calls to
 * create it and to reach its hooks. Methods and hooks append a text to the process-wide control
 * object and answer with results stored there, so a test sets the results first and reads the
 * calls afterwards. Hooks that are handed a device also append to that device's own list, which
 * shows which device was addressed.
 */
#include "TestDevice.h"

#include <cstdio>
#include <cstring>

#include "surface/DeviceLayer.h"

namespace {
// Guards both call lists and the reset. It is not recursive, so code holding it must not call
// Record, Calls or the hook list methods.
std::mutex g_lock;
}

TestDeviceControl& TestDeviceState()
{
    static TestDeviceControl control;
    return control;
}

void TestDeviceControl::Reset()
{
    std::lock_guard<std::mutex> guard(g_lock);
    // A reset may happen while a device exists. Its pointer is carried over because only
    // construction sets it again.
    TestDevice* live = device;
    *this = TestDeviceControl();
    device = live;
}

void TestDeviceControl::Record(const std::string& call)
{
    std::lock_guard<std::mutex> guard(g_lock);
    calls.push_back(call);
}

std::vector<std::string> TestDeviceControl::Calls()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return calls;
}

TestDevice::TestDevice(CControlSurface* owner) : CSurfaceImp(owner) { TestDeviceState().device = this; }

TestDevice::~TestDevice()
{
    TestDeviceControl& control = TestDeviceState();
    // Runs first, while the object is still a complete TestDevice and still registered, so the
    // callback can use its methods.
    if (control.onDestroy)
        control.onDestroy(*this);
    control.Record("~TestDevice");
    // If a second device was created meanwhile, the pointer names that one and destroying the
    // first must leave it alone.
    if (control.device == this)
        control.device = nullptr;
}

HRESULT TestDevice::Build()
{
    TestDeviceControl& control = TestDeviceState();
    control.Record("Build");
    if (control.onBuild) {
        const HRESULT hr = control.onBuild(*this);
        // Anything but S_OK ends the build, S_FALSE included, and is returned in place of
        // buildResult.
        if (hr != S_OK)
            return hr;
    }
    return control.buildResult;
}

HRESULT TestDevice::OnConnect()
{
    TestDeviceState().Record("OnConnect");
    return S_OK;
}

HRESULT TestDevice::OnDisconnect()
{
    TestDeviceState().Record("OnDisconnect");
    return S_OK;
}

void TestDevice::GetStatusText(char* text)
{
    TestDeviceState().Record("GetStatusText");
    // The caller's buffer must hold 64 characters; longer texts are cut to 63 and the terminating
    // zero.
    std::snprintf(text, 64, "%s", TestDeviceState().statusText.c_str());
}

HRESULT TestDevice::OnRawMidiMsg(DWORD shortMsg)
{
    if (!TestDeviceState().recordRawInput)
        return S_OK;
    char call[40];
    // Padded to six hex digits: 0x90 is logged as "OnRawMidiMsg 000090".
    std::snprintf(call, sizeof call, "OnRawMidiMsg %06lX", static_cast<unsigned long>(shortMsg));
    TestDeviceState().Record(call);
    return S_OK;
}

HRESULT TestDevice::OnRawLongMsg(DWORD count, BYTE*)
{
    if (!TestDeviceState().recordRawInput)
        return S_OK;
    TestDeviceState().Record("OnRawLongMsg " + std::to_string(count));
    return S_OK;
}

BOOL TestDevice::IsClean()
{
    TestDeviceState().Record("IsClean");
    return TestDeviceState().isClean;
}

HRESULT TestDevice::Load(IStream*)
{
    TestDeviceState().Record("Load");
    return TestDeviceState().loadResult;
}

HRESULT TestDevice::Save(IStream*, BOOL)
{
    TestDeviceState().Record("Save");
    return TestDeviceState().saveResult;
}

void TestDevice::RecordHook(const std::string& call)
{
    std::lock_guard<std::mutex> guard(g_lock);
    m_hookCalls.push_back(call);
}

std::vector<std::string> TestDevice::HookCalls()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return m_hookCalls;
}

// ---- The five functions of the device layer (surface/DeviceLayer.h) ----

CSurfaceImp* CreateSurfaceImp(CControlSurface* owner)
{
    if (!TestDeviceState().createDevice)
        return nullptr;
    return new TestDevice(owner);
}

namespace {

// A hook handed no device does nothing, as the device layer's.
HRESULT RecordHookCall(CSurfaceImp* device, const std::string& call)
{
    // Logged before the null test, so a hook called without a device still appears in the common
    // list. The cast below relies on devices coming from CreateSurfaceImp, which makes only
    // TestDevice objects.
    TestDeviceState().Record(call);
    if (!device)
        return S_FALSE;
    static_cast<TestDevice*>(device)->RecordHook(call);
    return S_OK;
}

}  // namespace

HRESULT OnRefreshSurface(CSurfaceImp* device, DWORD refreshFlags)
{
    return RecordHookCall(device, "OnRefreshSurface " + std::to_string(refreshFlags));
}

HRESULT SetTransportLedState(CSurfaceImp* device, DWORD status)
{
    return RecordHookCall(device, "SetTransportLedState " + std::to_string(status));
}

BYTE IsAutomationEnabled() { return TestDeviceState().automationEnabled; }

void RefreshSettings(CSurfaceImp* device) { RecordHookCall(device, "RefreshSettings"); }
