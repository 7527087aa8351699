/*
 * Provides a device surface whose listeners only count, so that a benchmark can check who was
 * reached. The spec is set first; creating a surface then copies it into a new device, and Build
 * makes the messages, refresh listeners and states it asks for. Each message keeps the role it was
 * declared with, and the counts, Unbind and Bind find it again by that role.
 */
#include "BenchDevice.h"

#include <algorithm>
#include <cstdio>

#include "host/HostNotifyListener.h"
#include "midi/MidiMsg.h"
#include "midi/MidiMsgListener.h"
#include "state/StateShifter.h"
#include "surface/DeviceLayer.h"

// Counts what it is told and does nothing else.
class CountingListener final : public CMidiMsgListener {
public:
    CountingListener() : CMidiMsgListener(kAbsolute) {}
    ~CountingListener() = default;

    HRESULT OnMsgValue(CMidiMsg*, int) override
    {
        ++heard;
        return S_OK;
    }
    int GetValueType() override { return kIntValue; }

    long long heard = 0;
};

// A mixer-mask refresh listener that counts its refreshes.
class CountingRefreshListener final : public CHostNotifyListener {
public:
    explicit CountingRefreshListener(CControlSurface* surface) : CHostNotifyListener(kMixerMask, surface) {}

    HRESULT RefreshFromHost(DWORD, DWORD) override
    {
        ++refreshes;
        return S_OK;
    }

    long long refreshes = 0;
};

// One declared message and its listener, made in one piece as a device
// makes each control; the listener leaves the message before either goes.
struct BenchDevice::Declared {
    Declared(CControlSurface* surface, Role r) : role(r), msg(surface) {}
    // The body runs before the members are destroyed. It also runs for a message whose AddListener
    // failed or whose listener Unbind has already taken off, so the result is ignored.
    ~Declared() { msg.RemoveListener(&listener); }

    Role role;
    CMidiMsg msg;
    CountingListener listener;
};

namespace {

// Global because CreateSurfaceImp receives only the owner. The device copies it, so a later change
// affects only devices created afterwards.
BenchDeviceSpec g_nextSpec;

// Group of the benchmark's numbered states, apart from the container states.
constexpr DWORD kStateGroup = 0x0100;

// Sets only the numbers that the kind uses: the fader takes 0 and 32 as its controller pair, while
// pitch bend needs no more than type and channel.
void Configure(CMidiMsg& msg, const MessageSpec& spec)
{
    msg.SetType(spec.kind);
    msg.SetChannel(spec.channel);
    switch (spec.kind) {
    case CMidiMsg::kController14MsbFirst:
        msg.SetController(spec.number);
        msg.SetLsbController(spec.secondController);
        break;
    case CMidiMsg::kController: msg.SetController(spec.number); break;
    case CMidiMsg::kNote:
    case CMidiMsg::kPolyPressure: msg.SetNote(spec.number); break;
    case CMidiMsg::kNrpn: msg.SetNrpnNumber(spec.number); break;
    default: break;
    }
}

}  // namespace

void SetNextDeviceSpec(const BenchDeviceSpec& spec) { g_nextSpec = spec; }

BenchDevice::BenchDevice(CControlSurface* owner, const BenchDeviceSpec& spec) : CSurfaceImp(owner), m_spec(spec) {}

BenchDevice::~BenchDevice() = default;

// Stops with E_FAIL at the first message that refuses its listener; those already built stay in
// m_messages and go with the device.
HRESULT BenchDevice::Build()
{
    for (const MessageSpec& spec : DeviceLayout(m_spec.messages)) {
        auto declared = std::make_unique<Declared>(m_pSurface, spec.role);
        Configure(declared->msg, spec);
        if (declared->msg.AddListener(&declared->listener) != S_OK)
            return E_FAIL;
        // The vector holds pointers, so growing it does not move the message or the listener whose
        // address was just registered.
        m_messages.push_back(std::move(declared));
    }
    for (int i = 0; i < m_spec.refreshListeners; ++i)
        m_refreshListeners.push_back(std::make_unique<CountingRefreshListener>(m_pSurface));
    for (int i = 0; i < m_spec.states; ++i) {
        // The group fills the upper 16 bits and the index the lower: state 5 gets 0x01000005. Ids
        // stay within the group for up to 65,536 states.
        const DWORD id = (kStateGroup << 16) + static_cast<DWORD>(i);
        m_states.push_back(std::make_unique<CStateShifter>(m_pSurface, id, i));
    }
    return S_OK;
}

// The caller's buffer is taken to hold 64 characters.
void BenchDevice::GetStatusText(char* text) { std::snprintf(text, 64, "Benchmark"); }

// Returns the first match. The fixed roles occur once in a layout, but kFiller would give just the
// first filler.
BenchDevice::Declared* BenchDevice::Find(Role role) const
{
    for (const auto& declared : m_messages) {
        if (declared->role == role)
            return declared.get();
    }
    return nullptr;
}

// A role that the device lacks gives 0, the same as a message that heard nothing.
long long BenchDevice::HeardBy(Role role) const
{
    const Declared* declared = Find(role);
    return declared ? declared->listener.heard : 0;
}

// The listener stays alive in its Declared, so its count carries on after Bind. A role that the
// device lacks gives E_UNEXPECTED.
HRESULT BenchDevice::Unbind(Role role)
{
    Declared* declared = Find(role);
    return declared ? declared->msg.RemoveListener(&declared->listener) : E_UNEXPECTED;
}

HRESULT BenchDevice::Bind(Role role)
{
    Declared* declared = Find(role);
    return declared ? declared->msg.AddListener(&declared->listener) : E_UNEXPECTED;
}

long long BenchDevice::TotalHeard() const
{
    long long total = 0;
    for (const auto& declared : m_messages)
        total += declared->listener.heard;
    return total;
}

// The minimum shows a single listener that was missed, which a total could hide: counts of 5, 3
// and 4 give 3.
long long BenchDevice::FewestRefreshes() const
{
    // -1 means no listener seen yet, so a true count of 0 is kept as the minimum. Without
    // listeners the result is 0.
    long long fewest = -1;
    for (const auto& listener : m_refreshListeners) {
        if (fewest < 0 || listener->refreshes < fewest)
            fewest = listener->refreshes;
    }
    return fewest < 0 ? 0 : fewest;
}

// ---- The five functions of the device layer ----

CSurfaceImp* CreateSurfaceImp(CControlSurface* owner) { return new BenchDevice(owner, g_nextSpec); }

HRESULT OnRefreshSurface(CSurfaceImp*, DWORD) { return S_OK; }

HRESULT SetTransportLedState(CSurfaceImp*, DWORD) { return S_OK; }

BYTE IsAutomationEnabled() { return 0; }

void RefreshSettings(CSurfaceImp*) {}
