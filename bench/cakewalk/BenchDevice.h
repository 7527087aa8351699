#pragma once
// The device surface of the benchmark, in place of the Glidedeck's: it
// declares the messages of DeviceLayout with one counting listener each, a
// number of refresh listeners and a number of numbered states. Its raw MIDI
// hooks do nothing, so the figures are the framework's alone. The device
// layer's five functions (surface/DeviceLayer.h) come with it.
#include <windows.h>

#include <memory>
#include <vector>

#include "DeviceLayout.h"
#include "surface/SurfaceImp.h"

class CStateShifter;
class CountingRefreshListener;

struct BenchDeviceSpec {
    int messages = 0;
    int refreshListeners = 0;
    int states = 0;
};

// The spec of the device that the next CControlSurface creates.
void SetNextDeviceSpec(const BenchDeviceSpec& spec);

class BenchDevice final : public CSurfaceImp {
public:
    BenchDevice(CControlSurface* owner, const BenchDeviceSpec& spec);
    ~BenchDevice() override;

    HRESULT Build() override;
    void GetStatusText(char* text) override;

    // Notifications heard by the listener of the fixed message `role`.
    long long HeardBy(Role role) const;
    // Takes the listener of `role` off its message, which then leaves the
    // input router; Bind puts it back. What a rebinding parameter does.
    HRESULT Unbind(Role role);
    HRESULT Bind(Role role);
    // Notifications heard by every message listener together.
    long long TotalHeard() const;
    // Refreshes that reached the refresh listener that was reached least often.
    long long FewestRefreshes() const;

private:
    struct Declared;
    Declared* Find(Role role) const;

    BenchDeviceSpec m_spec;
    std::vector<std::unique_ptr<Declared>> m_messages;
    std::vector<std::unique_ptr<CountingRefreshListener>> m_refreshListeners;
    std::vector<std::unique_ptr<CStateShifter>> m_states;
};
