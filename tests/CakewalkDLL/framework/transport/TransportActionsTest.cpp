// Transport actions: what each does to the host, the order in which input is
// tested against them, the any-value key, conditions and the enable flag,
// and how bindings follow their messages.
#include <functional>

#include "midi/MidiInputRouter.h"
#include "timer/TimerManager.h"
#include "TransportTestSupport.h"

namespace {

using Strings = std::vector<std::string>;
using Binder = std::function<void(CTransport&, CMidiMsg*, DWORD)>;

// Wraps a setter's member pointer so that the table can hold it beside the lambdas for the held
// flag, whose setter has a different signature. The pointer is captured by value, so the Binder
// can outlive this call.
Binder Setter(void (CTransport::*set)(CMidiMsg*, DWORD))
{
    return [set](CTransport& transport, CMidiMsg* msg, DWORD value) { (transport.*set)(msg, value); };
}

// The held flag's press and release, each on a message of its own.
const Binder kHoldPress = [](CTransport& transport, CMidiMsg* msg, DWORD value) {
    // SetHoldMsgs takes both message and value pairs at once, so the null pair leaves the release
    // unbound.
    transport.SetHoldMsgs(msg, value, nullptr, 0);
};
const Binder kHoldRelease = [](CTransport& transport, CMidiMsg* msg, DWORD value) {
    // The mirror case: the null first pair also clears any press bound earlier.
    transport.SetHoldMsgs(nullptr, 0, msg, value);
};

// One row per action. The same bind also unbinds when it is given a null message, which the order
// test relies on.
struct ActionCase {
    const char* name;
    Binder bind;
    Strings hostCalls;
    bool hostResultReturned;  // false: the result is S_OK whatever the host says
};

// Every action, in the order of the setters, with the calls it makes.
const ActionCase kActions[] = {
    {"record", Setter(&CTransport::SetRecordMsg), {"SetTransportFlag(3,1)"}, true},
    {"write toggle", Setter(&CTransport::SetWriteToggleMsg), {"GetTransportFlag(4)", "SetTransportFlag(4,1)"}, true},
    {"play", Setter(&CTransport::SetPlayMsg), {"SetTransportFlag(1,1)"}, true},
    {"stop", Setter(&CTransport::SetStopMsg), {"SetTransportFlag(1,0)"}, true},
    {"reset", Setter(&CTransport::SetResetMsg), {"RunCommand(113)"}, true},
    {"run audio", Setter(&CTransport::SetRunAudioMsg), {"RunCommand(263)"}, true},
    {"reject loop take", Setter(&CTransport::SetRejectLoopTakeMsg), {"RunCommand(21)"}, true},
    {"loop in", Setter(&CTransport::SetLoopInMsg), {"GetTimeMark(0)", "SetTimeMark(1)"}, true},
    {"loop out", Setter(&CTransport::SetLoopOutMsg), {"GetTimeMark(0)", "SetTimeMark(2)"}, true},
    {"punch in", Setter(&CTransport::SetPunchInMsg), {"GetTimeMark(0)", "SetTimeMark(3)"}, true},
    {"punch out", Setter(&CTransport::SetPunchOutMsg), {"GetTimeMark(0)", "SetTimeMark(4)"}, true},
    {"go to beginning", Setter(&CTransport::SetGoBeginningMsg), {"RunCommand(35)"}, true},
    {"go to end", Setter(&CTransport::SetGoEndMsg), {"RunCommand(36)"}, true},
    {"jog forward", Setter(&CTransport::SetJogForwardMsg), {"GetTimeMark(0)", "SetTimeMark(0)"}, false},
    {"jog back", Setter(&CTransport::SetJogBackMsg), {"GetTimeMark(0)", "SetTimeMark(0)"}, false},
    {"previous marker", Setter(&CTransport::SetPrevMarkerMsg), {"RunCommand(168)"}, true},
    {"next marker", Setter(&CTransport::SetNextMarkerMsg), {"RunCommand(169)"}, true},
    {"hold press", kHoldPress, {"SetTransportFlag(2,1)"}, true},
    {"hold release", kHoldRelease, {"SetTransportFlag(2,0)"}, true},
};

using TransportActionsTest = TransportFixture;

}  // namespace

TEST_F(TransportActionsTest, EachActionMakesItsHostCallsAndReturnsTheHostsResult)
{
    CMidiMsg* button = Button(kZoneButton);
    // It differs from both S_OK and S_FALSE, so seeing it returned proves the host's own code was
    // passed through.
    const HRESULT kHostSays = 0x00000007;  // a success code of the host's own
    for (const ActionCase& c : kActions) {
        SCOPED_TRACE(c.name);
        c.bind(*transport, button, kPressed);
        host.ClearCalls();
        {
            std::lock_guard<std::mutex> guard(host.lock);
            // Only the results of commands and of the two setting calls change. The reads that the
            // write toggle, the marks and the jogs make first are left alone, so those actions get
            // as far as their second call.
            host.runCommandResult = host.setTransportFlagResult = host.setTimeMarkResult = kHostSays;
        }
        // The two jog rows expect S_OK here even though SetTimeMark answered 7.
        EXPECT_EQ(c.hostResultReturned ? kHostSays : S_OK, transport->OnMsgValue(button, kPressed));
        EXPECT_EQ(c.hostCalls, HostCallTexts());
        EXPECT_EQ(S_FALSE, transport->OnMsgValue(button, kReleased)) << "bound to the press only";
        // Every row uses the same button and value, so a binding left over from one row could
        // match before the action of the next.
        transport->UnbindAll();
    }
}

TEST_F(TransportActionsTest, ActionsAreTestedInAFixedOrderAndTheFirstMatchRuns)
{
    // Every action on one message, for any value: input runs the first of
    // them in the order of the test, and with that one unbound, the next.
    CMidiMsg* button = Button(kZoneButton);
    const DWORD any = CBindingKey::kAnyValue;
    // Binding the hold release row passes a null press and so undoes the hold press row before it.
    // That is why the pair is bound again after the loop.
    for (const ActionCase& c : kActions)
        c.bind(*transport, button, any);
    // The held flag's press and release are bound together.
    transport->SetHoldMsgs(button, any, button, any);
    // This differs from the order of kActions: record and write toggle come after the punch
    // points, and the two go-to actions come after the markers. Changing the order in which the
    // transport tests its actions changes which one wins on a shared message.
    const char* const kOrder[] = {"play",
                                  "stop",
                                  "reset",
                                  "run audio",
                                  "reject loop take",
                                  "loop in",
                                  "loop out",
                                  "punch in",
                                  "punch out",
                                  "record",
                                  "write toggle",
                                  "jog forward",
                                  "jog back",
                                  "previous marker",
                                  "next marker",
                                  "go to beginning",
                                  "go to end",
                                  "hold press",
                                  "hold release"};
    for (const char* name : kOrder) {
        SCOPED_TRACE(name);
        const ActionCase* action = nullptr;
        for (const ActionCase& c : kActions) {
            // Comparing through std::string compares the text; two char pointers would compare
            // addresses.
            if (std::string(c.name) == name)
                action = &c;
        }
        ASSERT_NE(nullptr, action);
        host.ClearCalls();
        // Every binding is for any value, so 64 matches all those still bound and only the order
        // decides. On the first pass play runs; once it is unbound, the same input runs stop.
        transport->OnMsgValue(button, 64);
        EXPECT_EQ(action->hostCalls, HostCallTexts());
        // The plain unbind would call SetHoldMsgs with two null pairs and clear the release as
        // well, leaving nothing for the last name to run.
        if (std::string(name) == "hold press")  // leaves the release bound
            transport->SetHoldMsgs(nullptr, 0, button, any);
        else
            action->bind(*transport, nullptr, 0);
    }
    host.ClearCalls();
    EXPECT_EQ(S_FALSE, transport->OnMsgValue(button, 64)) << "nothing left bound";
    EXPECT_TRUE(host.Calls().empty());
}

TEST_F(TransportActionsTest, AnActionBoundToAnyValueFiresForEveryValueAndOthersForTheirOwn)
{
    CMidiMsg* play = Button(kPlayButton);
    CMidiMsg* zone = Button(kZoneButton);
    // Play gets the any-value key, while the two zone actions share one message and are told apart
    // by value alone.
    transport->SetPlayMsg(play, CBindingKey::kAnyValue);
    transport->SetGoBeginningMsg(zone, 64);
    transport->SetGoEndMsg(zone, 65);
    struct Case {
        CMidiMsg* msg;
        DWORD value;
        HRESULT result;
        Strings hostCalls;
    };
    // The wildcard works on the binding's side only. Zone value 66 matches neither 64 nor 65, and
    // an input value equal to kAnyValue does not match them either.
    const Case cases[] = {
        {play, kPressed, S_OK, {"SetTransportFlag(1,1)"}},
        {play, kReleased, S_OK, {"SetTransportFlag(1,1)"}},
        {play, 127, S_OK, {"SetTransportFlag(1,1)"}},
        {zone, 64, S_OK, {"RunCommand(35)"}},
        {zone, 65, S_OK, {"RunCommand(36)"}},
        {zone, 66, S_FALSE, {}},
        {zone, CBindingKey::kAnyValue, S_FALSE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.msg == play ? "play " : "zone ") + std::to_string(c.value));
        host.ClearCalls();
        EXPECT_EQ(c.result, transport->OnMsgValue(c.msg, static_cast<int>(c.value)));
        EXPECT_EQ(c.hostCalls, HostCallTexts());
    }
}

TEST_F(TransportActionsTest, InputFromTheHostReachesTheActions)
{
    CMidiMsg* play = Button(kPlayButton);
    transport->SetPlayMsg(play, kPressed);
    // The release goes first to show that input arriving through the router is still checked
    // against the bound value.
    Send(kPlayButton, kReleased);
    EXPECT_TRUE(host.CallsNamed("SetTransportFlag").empty());
    Send(kPlayButton, kPressed);
    EXPECT_EQ(Strings{"SetTransportFlag(1,1)"}, HostCallTexts());
}

TEST_F(TransportActionsTest, ConditionsAndTheEnableFlagGateEveryAction)
{
    CMidiMsg* play = Button(kPlayButton);
    transport->SetPlayMsg(play, kPressed);
    CStateShifter& mode = State(kModeState, 1);
    // The condition belongs to the transport as a whole and not to the play binding, so it applies
    // to whatever action the input would run.
    transport->GetConditions()->AddCondition(kModeState, 1);
    struct Case {
        const char* name;
        BOOL enabled;
        int mode;
        HRESULT result;
    };
    // Each gate is closed alone and then both together. The last row shows that closing them did
    // not lose the binding: play runs again without being bound anew.
    const Case cases[] = {
        {"enabled, condition holds", TRUE, 1, S_OK},
        {"disabled", FALSE, 1, S_FALSE},
        {"condition fails", TRUE, 0, S_FALSE},
        {"both", FALSE, 0, S_FALSE},
        {"enabled again", TRUE, 1, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transport->SetEnabled(c.enabled);
        mode.SetValue(c.mode);
        host.ClearCalls();
        EXPECT_EQ(c.result, transport->OnMsgValue(play, kPressed));
        // Play makes a single host call, so an open gate gives a count of 1 and a closed one 0.
        EXPECT_EQ(c.result == S_OK ? 1u : 0u, host.Calls().size());
    }
}

TEST_F(TransportActionsTest, AConditionOnAMissingStateNeverHolds)
{
    CMidiMsg* play = Button(kPlayButton);
    transport->SetPlayMsg(play, kPressed);
    // No state is created under kModeState in this test, so the condition has nothing to compare
    // with and the bound play is blocked.
    transport->GetConditions()->AddCondition(kModeState, 1);
    EXPECT_EQ(S_FALSE, transport->OnMsgValue(play, kPressed));
    EXPECT_TRUE(host.Calls().empty());
}

TEST_F(TransportActionsTest, WriteToggleFlipsTheHostsFlagAndStopsAtAFailedRead)
{
    CMidiMsg* button = Button(kZoneButton);
    transport->SetWriteToggleMsg(button, kPressed);
    // Starting from a set flag covers the other half of the toggle: the host reads back TRUE, so 0
    // is written. The actions table covers the write of 1.
    SetFlag(4, TRUE);
    EXPECT_EQ(S_OK, transport->OnMsgValue(button, kPressed));
    EXPECT_EQ((Strings{"GetTransportFlag(4)", "SetTransportFlag(4,0)"}), HostCallTexts());

    host.ClearCalls();
    {
        std::lock_guard<std::mutex> guard(host.lock);
        // Only reading flag 4 fails. The toggle cannot work out the opposite of an unknown value,
        // so it returns the read's error and makes no write.
        host.getTransportFlagResults[4] = E_FAIL;
    }
    EXPECT_EQ(E_FAIL, transport->OnMsgValue(button, kPressed));
    EXPECT_EQ(Strings{"GetTransportFlag(4)"}, HostCallTexts()) << "the flag is not touched";
}

TEST_F(TransportActionsTest, MarksTakeTheCurrentTimeAsAFloatingPointValue)
{
    CMidiMsg* button = Button(kZoneButton);
    transport->SetPunchInMsg(button, kPressed);
    HostTime now{};
    now.format = kTimeFormatDouble;
    now.asDouble = 12.5;
    // Mark 0 is the host's current time. The punch-in action reads it and writes the same 12.5 to
    // mark 3.
    SetHostTime(0, now);
    EXPECT_EQ(S_OK, transport->OnMsgValue(button, kPressed));
    // The recorded bytes are the time structure as the host was given it, so its format shows what
    // the transport asked for and not what came back.
    const auto asked = host.CallsNamed("GetTimeMark");
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(kTimeFormatDouble, FromBytes(asked[0].bytes).format) << "the format is set before the host is asked";
    const HostTime punchIn = HostTimeAt(3);
    EXPECT_EQ(kTimeFormatDouble, punchIn.format);
    EXPECT_EQ(12.5, punchIn.asDouble);
}

TEST_F(TransportActionsTest, AMarkIsNotSetWhenTheHostCannotTellTheCurrentTime)
{
    CMidiMsg* button = Button(kZoneButton);
    transport->SetLoopInMsg(button, kPressed);
    {
        std::lock_guard<std::mutex> guard(host.lock);
        host.getTimeMarkResult = E_FAIL;
    }
    // The failed read ends the action: its error is returned, and the SetTimeMark(1) that would
    // normally follow is missing from the calls.
    EXPECT_EQ(E_FAIL, transport->OnMsgValue(button, kPressed));
    EXPECT_EQ(Strings{"GetTimeMark(0)"}, HostCallTexts());
}

TEST_F(TransportActionsTest, HostFailuresArePassedBack)
{
    CMidiMsg* play = Button(kPlayButton);
    CMidiMsg* zone = Button(kZoneButton);
    transport->SetPlayMsg(play, kPressed);
    transport->SetGoEndMsg(zone, kPressed);
    {
        // The two host calls fail with different codes, so each result below can be traced to the
        // call that gave it: play sets a transport flag, go to end runs a command.
        std::lock_guard<std::mutex> guard(host.lock);
        host.setTransportFlagResult = E_FAIL;
        host.runCommandResult = E_ACCESSDENIED;
    }
    EXPECT_EQ(E_FAIL, transport->OnMsgValue(play, kPressed));
    EXPECT_EQ(E_ACCESSDENIED, transport->OnMsgValue(zone, kPressed));
}

TEST_F(TransportActionsTest, WithoutTheHostsInterfacesEvenUnboundInputIsUnexpected)
{
    // The interfaces are fetched before the actions are tested.
    CMidiMsg* play = Button(kPlayButton);
    transport->SetPlayMsg(play, kPressed);
    // With the host connected, a value nothing is bound to is simply not handled. The same input
    // after the disconnect gives E_UNEXPECTED instead.
    EXPECT_EQ(S_FALSE, transport->OnMsgValue(play, kReleased));
    surface->Disconnect();
    host.ClearCalls();
    EXPECT_EQ(E_UNEXPECTED, transport->OnMsgValue(play, kPressed));
    EXPECT_EQ(E_UNEXPECTED, transport->OnMsgValue(play, kReleased));
    EXPECT_TRUE(host.Calls().empty());
}

TEST_F(TransportActionsTest, BindingsFollowTheirMessages)
{
    // The transport is the only listener of these messages: a message is
    // registered with the router exactly while the transport listens to it.
    CMidiInputRouter* router = impl->GetInputRouter();
    const BYTE kFirst = 10, kSecond = 11;
    CMidiMsg* first = Button(kFirst);
    CMidiMsg* second = Button(kSecond);
    // Two actions share this message under different values, so the transport has two reasons to
    // listen to it.
    transport->SetGoBeginningMsg(first, 64);
    transport->SetGoEndMsg(first, 65);
    EXPECT_TRUE(router->IsRegistered(first));

    // Moving one action away leaves the message to the other.
    transport->SetGoEndMsg(second, 65);
    EXPECT_TRUE(router->IsRegistered(first));
    EXPECT_TRUE(router->IsRegistered(second));
    Send(kFirst, 64);
    Send(kSecond, 65);
    // This is the pair go to end has moved away from. It adds no third call to the expected two.
    Send(kFirst, 65);
    EXPECT_EQ((Strings{"RunCommand(35)", "RunCommand(36)"}), HostCallTexts());

    // Go to beginning was the last action on the first message, so the transport stops listening
    // to it. The second message stays until its own action is unbound.
    transport->SetGoBeginningMsg(nullptr, 0);
    EXPECT_FALSE(router->IsRegistered(first));
    transport->SetGoEndMsg(nullptr, 0);
    EXPECT_FALSE(router->IsRegistered(second));
}

TEST_F(TransportActionsTest, UnbindAllLeavesEveryMessageItsActionsAndWindsUsed)
{
    CMidiInputRouter* router = impl->GetInputRouter();
    CMidiMsg* play = Button(kPlayButton);
    CMidiMsg* forward = Button(kForwardButton);
    CMidiMsg* rewind = Button(kRewindButton);
    transport->SetPlayMsg(play, kPressed);
    transport->SetJogForwardMsg(forward, 127);  // shares its message with a wind
    // The wind uses the message already bound to jog forward, so the message must stay registered
    // until both have let go of it.
    AddWind(forward, FALSE);
    AddWind(rewind, TRUE);

    // An action that shares its message with a wind leaves the message to it.
    transport->SetJogForwardMsg(nullptr, 0);
    EXPECT_TRUE(router->IsRegistered(forward));

    // At this point play is held by an action, and forward and rewind by winds alone, so both
    // kinds of binding have to be released.
    transport->UnbindAll();
    for (CMidiMsg* msg : {play, forward, rewind})
        EXPECT_FALSE(router->IsRegistered(msg));
    host.ClearCalls();
    Send(kPlayButton, kPressed);
    Send(kForwardButton, kPressed);
    EXPECT_TRUE(host.Calls().empty());
    // A press on a bound wind button would start the transport's timer. After UnbindAll the
    // forward press above must not leave it scheduled.
    EXPECT_FALSE(impl->GetTimerManager()->IsScheduled(transport));
}
