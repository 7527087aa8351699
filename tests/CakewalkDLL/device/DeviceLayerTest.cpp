// The framework on the real device layer, linked as the DLL links it: a
// control surface through a whole host session against the fake host, and
// the device layer's hooks while no device surface exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeHost.h"
#include "midi/MidiMsg.h"
#include "midi/MidiMsgListener.h"
#include "surface/ControlSurface.h"
#include "surface/ButtonState.h"
#include "surface/CurrentDeviceSurface.h"
#include "surface/DeviceLayer.h"

namespace {

// Records what a float-valued listener in a relative mode is handed.
class RelativeListener final : public CMidiMsgListener {
public:
    RelativeListener() : CMidiMsgListener(kSignMagnitude) {}
    HRESULT OnMsgValue(CMidiMsg*, int value) override
    {
        calls.push_back("OnMsgValue " + std::to_string(value));
        return S_OK;
    }
    HRESULT SetFloat(CMidiMsg*, float) override
    {
        calls.push_back("SetFloat");
        return S_OK;
    }
    std::vector<std::string> calls;
};

HRESULT NewSurface(IControlSurface** out)
{
    return com::CreateInstance<CControlSurface>(nullptr, IID_IControlSurface, reinterpret_cast<void**>(out));
}

}  // namespace

TEST(DeviceLayerTest, HostSessionOnTheDeviceLayerGivesEveryReferenceBack)
{
    fakehost::FakeHost host;
    IControlSurface* surface = nullptr;
    ASSERT_EQ(S_OK, NewSurface(&surface));
    ASSERT_EQ(S_OK, surface->Connect(&host, reinterpret_cast<HWND>(0x1234)));
    EXPECT_TRUE(static_cast<CControlSurface*>(surface)->IsConnected());
    EXPECT_EQ(S_OK, surface->RefreshSurface(1, 0));
    EXPECT_EQ(S_OK, surface->MidiInShortMsg(0x7F00A0));
    EXPECT_EQ(S_OK, surface->Disconnect());
    EXPECT_EQ(S_FALSE, surface->RefreshSurface(1, 0));
    EXPECT_EQ(0u, surface->Release());
    EXPECT_EQ(0, host.TotalOutstandingRefs()) << "a host reference was not given back";
    EXPECT_TRUE(host.UnexpectedSlots().empty()) << "a host slot the host does not define was called";
}

TEST(DeviceLayerTest, WithoutADeviceSurfaceTheHooksDoNothing)
{
    EXPECT_EQ(nullptr, GetDeviceSurface());
    EXPECT_EQ(S_FALSE, OnRefreshSurface(nullptr, 1));
    EXPECT_EQ(S_FALSE, SetTransportLedState(nullptr, 2));
    RefreshSettings(nullptr);
}

TEST(DeviceLayerTest, AutomationFlagNeedsNoDeviceSurface)
{
    // The flag starts set: relative input drives the host value.
    EXPECT_EQ(1, IsAutomationEnabled());
    CMidiMsg encoder(nullptr);
    ASSERT_EQ(S_OK, encoder.SetType(CMidiMsg::kController));
    RelativeListener listener;
    listener.SetCurrentValue(10);
    EXPECT_EQ(S_OK, listener.OnMidiMsg(&encoder, 0x43, 127));
    EXPECT_EQ((std::vector<std::string>{"SetFloat", "OnMsgValue 13"}), listener.calls);

    // With automation off, relative input hands its step count over and
    // leaves the host value alone.
    ButtonState().automationEnabled = false;
    EXPECT_EQ(0, IsAutomationEnabled());
    listener.calls.clear();
    EXPECT_EQ(S_OK, listener.OnMidiMsg(&encoder, 0x43, 127));
    EXPECT_EQ(std::vector<std::string>{"OnMsgValue 16"}, listener.calls);
    ButtonState().automationEnabled = true;
}
