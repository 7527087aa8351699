#include "modes/GDChoiceLedUpdater.h"

#include <algorithm>
#include <cstdio>

#include "GlidedeckProtocol.h"
#include "messages/DisplayMessages.h"
#include "messages/ZoneMessages.h"
#include "surface/ControlSurface.h"
#include "surface/SurfaceStates.h"

namespace {

using namespace DeviceState;
using Glidedeck::IndicatorOff;
using Glidedeck::IndicatorOn;

constexpr WORD kStateGroup = 0;

// Zone 10: indicator 0 while the bank moves by 8, and one of 2, 4 and 6 for
// the RecReady function.
constexpr int kBankByEightPort = 0;
constexpr BYTE kRecReadyFunctionPorts[] = {2, 4, 6};
// Zone 11: one of 0, 2, 4 and 6 for the zone switch function.
constexpr BYTE kZoneSwitchFunctionPorts[] = {0, 2, 4, 6};
// Zone 8: the zone shift held, the fine-tweak display held, the effects.
constexpr int kZoneShiftPort = 0;
constexpr int kFineTweakPort = 3;
constexpr int kEffectsPort = 5;

// The states shown, in the order they are followed.
constexpr DWORD kShownStates[] = {kBankStep,       kRecReadyFunction, kZoneSwitchFunction, kTrackEncoderPage,
                                  kBusEncoderPage, kParamChoice,      kContainer,          kZoneShift,
                                  kEncoderMode,    kFineTweakDisplay, kActiveQuery};

// The mode display: two characters as four bytes.
constexpr DWORD kModeDisplayBytes = 4;
// Pages from this one on show as this one.
constexpr int kLastPageShown = 9;
constexpr int kParamChoiceLevel = 1;

void SendIndicator(CMidiMsg& msg, int port, bool on) { msg.SendValue(on ? IndicatorOn(port) : IndicatorOff(port)); }

// Lights the indicator of the chosen one of ports and darkens the others, in
// port order; a choice outside them sends nothing.
template <size_t N>
void SendChoice(CMidiMsg& msg, const BYTE (&ports)[N], int chosen)
{
    if (chosen < 0 || chosen >= static_cast<int>(N))
        return;
    for (size_t i = 0; i < N; ++i)
        SendIndicator(msg, ports[i], static_cast<int>(i) == chosen);
}

}  // namespace

CGDChoiceLedUpdater::CGDChoiceLedUpdater(CControlSurface* surface)
    : CMultiStateListener(surface),
      m_bankLeds(surface),
      m_functionLeds(surface),
      m_shiftLeds(surface),
      m_modeDisplay(surface)
{
    ConfigureZoneIndicators(m_bankLeds, Glidedeck::Zone::kBank);
    ConfigureZoneIndicators(m_functionLeds, Glidedeck::Zone::kSwitchFunction);
    ConfigureZoneIndicators(m_shiftLeds, Glidedeck::Zone::kShift);
    ConfigureDisplayText(m_modeDisplay, Glidedeck::DisplayPrefix(Glidedeck::kDisplayTwoCharacters), kModeDisplayBytes);
    for (DWORD id : kShownStates)
        Subscribe(id);
}

// The subscriptions end before the messages go.
CGDChoiceLedUpdater::~CGDChoiceLedUpdater() { UnsubscribeAll(); }

HRESULT CGDChoiceLedUpdater::OnStateChange(DWORD stateId, int value)
{
    switch (stateId) {
    case kBankStep:
        if (value == 0 || value == 1)
            SendIndicator(m_bankLeds, kBankByEightPort, value == 0);
        break;
    case kRecReadyFunction: SendChoice(m_bankLeds, kRecReadyFunctionPorts, value); break;
    case kZoneSwitchFunction: SendChoice(m_functionLeds, kZoneSwitchFunctionPorts, value); break;
    case kZoneShift:
        if (value == 0 || value == kZoneShiftOff)
            SendIndicator(m_shiftLeds, kZoneShiftPort, value == 0);
        break;
    case kFineTweakDisplay:
        if (value >= 0 && value <= kFineTweakShown)
            SendIndicator(m_shiftLeds, kFineTweakPort, value == kFineTweakShown);
        break;
    case kActiveQuery: UpdateEffectsLed(); break;
    case kEncoderMode:
        UpdateModeDisplay();
        UpdateEffectsLed();
        break;
    case kContainer:
    case kTrackEncoderPage:
    case kBusEncoderPage:
    case kParamChoice: UpdateModeDisplay(); break;
    default: break;
    }
    return S_OK;
}

void CGDChoiceLedUpdater::UpdateEffectsLed()
{
    switch (GetStateValue(kEncoderMode)) {
    case kEncoderInsertParams: SendIndicator(m_shiftLeds, kEffectsPort, true); break;
    case kEncoderMixerParams:
        SendIndicator(m_shiftLeds, kEffectsPort, GetStateValue(kActiveQuery) == Query::kChooseInsert);
        break;
    default: break;
    }
}

void CGDChoiceLedUpdater::UpdateModeDisplay()
{
    CControlSurface* surface = GetSurface();
    if (!surface)
        return;
    const DWORD stripType = surface->GetHostStripType(kStateGroup);
    const int page =
        BoundedEncoderPage(GetStateValue(stripType == kHostStripTracks ? kTrackEncoderPage : kBusEncoderPage));
    // Room for a letter and any int.
    char text[16] = "PN";
    if (GetStateValue(kEncoderMode) != kEncoderMixerParams)
        std::snprintf(text, sizeof(text), "EF");
    else if (stripType == kHostStripMains)
        std::snprintf(text, sizeof(text), "  ");
    else if (page != 0)
        std::snprintf(text, sizeof(text), GetStateValue(kParamChoice) == kParamChoiceLevel ? "L%d" : "P%d",
                      std::min(page, kLastPageShown));
    const bool marker = (stripType == kHostStripTracks || stripType == kHostStripBuses) && page == 0;
    const auto bytes = Glidedeck::TwoCharacterBytes(text[0], text[1], marker);
    m_modeDisplay.SendText(kModeDisplayBytes, reinterpret_cast<const char*>(bytes.data()));
}
