// Press-and-hold winds on the manual clock: the step at the press, after the
// delay and then every period; what ends a wind; what AddRepeat refuses; and
// jogs.
#include "ManualClock.h"
#include "midi/MidiInputRouter.h"
#include "timer/TimerManager.h"
#include "TransportTestSupport.h"

namespace {

using Strings = std::vector<std::string>;

// Holds, releases and jogs are sent to the transport, and their effect is read from two places:
// the SetTimeMark calls the fake host recorded, and whether the timer manager still has the
// transport scheduled. Time passes only when StepTicks runs the manual clock, so tick numbers are
// exact. A test binds its winds first, sets the host's time, clears the recorded calls and only
// then presses, since the texts and counts cover everything since the last clear.
class TransportWindTest : public TransportFixture {
protected:
    // The tick numbers (0: the press itself) at which the host's time was
    // set, over the ticks run.
    std::vector<int> StepTicks(int ticks)
    {
        std::vector<int> steps;
        // Counting starts from the calls already made, so the step at the press is left out and
        // the numbers begin at 1 with the first tick run here.
        size_t seen = host.CallsNamed("SetTimeMark").size();
        for (int tick = 1; tick <= ticks; ++tick) {
            // Ticks run one at a time so that each new call can be put down to its own tick. Two
            // calls in one tick would give that number twice.
            clock.RunTicks(1);
            const size_t now = host.CallsNamed("SetTimeMark").size();
            for (; seen < now; ++seen)
                steps.push_back(tick);
        }
        return steps;
    }

    std::vector<std::string> TimesSetText()
    {
        std::vector<std::string> texts;
        for (const HostTime& time : TimesSet())
            texts.push_back(MbtText(time));
        return texts;
    }

    // Tells whether a wind is held even when it cannot step, as after a disconnect, where no time
    // is set but the transport stays scheduled.
    bool Winding() { return impl->GetTimerManager()->IsScheduled(transport) != FALSE; }

    CManualClock clock;
};

}  // namespace

TEST_F(TransportWindTest, AHeldWindStepsAtThePressAfterTheDelayAndThenEveryPeriod)
{
    struct Case {
        DWORD period, delay;
        int ticks;
        std::vector<int> steps;  // ticks after the press at which the time moves
    };
    // The first timed step comes after the delay, or after one period when the delay is 0; the
    // rest follow a period apart. Period 3 with delay 2 gives 2, 5, 8, and period 4 with delay 0
    // gives 4, 8. Period 2 with delay 5 gives only 5, as the next step at 7 lies beyond the 6
    // ticks run.
    const Case cases[] = {
        {kWindPeriod, kWindDelay, 80, {40, 48, 56, 64, 72, 80}},
        {1, 0, 3, {1, 2, 3}},
        {3, 2, 9, {2, 5, 8}},
        {4, 0, 8, {4, 8}},
        {2, 5, 6, {5}},
    };
    CMidiMsg* forward = Button(kForwardButton);
    for (const Case& c : cases) {
        SCOPED_TRACE("period " + std::to_string(c.period) + ", delay " + std::to_string(c.delay));
        AddWind(forward, FALSE, c.period, c.delay);
        SetHostTime(0, Mbt(2, 1, 0));
        host.ClearCalls();
        Send(kForwardButton, kPressed);
        EXPECT_EQ(Strings{"3:1:0"}, TimesSetText()) << "one step at the press";
        EXPECT_EQ(c.steps, StepTicks(c.ticks));
        Send(kForwardButton, kReleased);
        EXPECT_TRUE(StepTicks(20).empty());
        // Frees the button's keys. Without this the next case's AddWind would be refused, because
        // its press key would still be bound.
        transport->UnbindAll();
    }
}

TEST_F(TransportWindTest, RewindHeldFromTheMiddleOfAMeasureStepsDownToMeasureOne)
{
    CMidiMsg* rewind = Button(kRewindButton);
    AddWind(rewind, TRUE);
    // Starting inside measure 5, the press only goes back to 5:1:0. The four timed steps then
    // reach measures 4, 3, 2 and 1.
    SetHostTime(0, Mbt(5, 3, 0));
    Send(kRewindButton, kPressed);
    EXPECT_EQ(Strings{"5:1:0"}, TimesSetText()) << "to the start of the current measure";
    EXPECT_EQ((std::vector<int>{40, 48, 56, 64}), StepTicks(70));
    EXPECT_EQ((Strings{"5:1:0", "4:1:0", "3:1:0", "2:1:0", "1:1:0"}), TimesSetText());
    // Runs on to tick 90, past 72, 80 and 88 where more steps fall due, to show that the time
    // stays at measure 1.
    StepTicks(20);
    EXPECT_EQ("1:1:0", MbtText(HostTimeAt(0))) << "never before measure 1";
    Send(kRewindButton, kReleased);
    EXPECT_FALSE(Winding());
    EXPECT_FALSE(impl->GetTimerManager()->IsRunning());
}

TEST_F(TransportWindTest, AReleaseEndsItsWindAlsoWhileTheTransportIgnoresInput)
{
    CMidiMsg* forward = Button(kForwardButton);
    CMidiMsg* rewind = Button(kRewindButton);
    AddWind(forward, FALSE);
    AddWind(rewind, TRUE);
    CStateShifter& mode = State(kModeState, 1);
    transport->GetConditions()->AddCondition(kModeState, 1);
    struct Case {
        const char* name;
        BOOL enabled;
        int mode;
    };
    // Each case blocks input in one way only: the first disables the transport while its condition
    // holds, the second leaves it enabled and sets the state to 0 so that the condition fails.
    const Case cases[] = {{"disabled", FALSE, 1}, {"condition fails", TRUE, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Send(kForwardButton, kPressed);
        ASSERT_TRUE(Winding());
        transport->SetEnabled(c.enabled);
        mode.SetValue(c.mode);
        // Neither another wind's release nor a press does anything now...
        Send(kRewindButton, kReleased);
        EXPECT_TRUE(Winding());
        host.ClearCalls();
        Send(kRewindButton, kPressed);
        EXPECT_TRUE(host.Calls().empty());
        // ...but the wind's own release ends it.
        EXPECT_EQ(S_FALSE, transport->OnMsgValue(forward, kReleased));
        EXPECT_FALSE(Winding());
        EXPECT_TRUE(StepTicks(60).empty());
        // Both settings go back to normal, or the next case's press would be ignored and no wind
        // would start.
        transport->SetEnabled(TRUE);
        mode.SetValue(1);
    }
}

TEST_F(TransportWindTest, AnyTransportActionEndsTheWindButAJogOfZeroDoesNot)
{
    CMidiMsg* forward = Button(kForwardButton);
    CMidiMsg* play = Button(kPlayButton);
    AddWind(forward, FALSE);
    transport->SetPlayMsg(play, kPressed);
    SetHostTime(0, Mbt(2, 1, 0));

    Send(kForwardButton, kPressed);
    // Jogging by nothing must not count as an action, so the wind survives it.
    transport->Jog(0);
    EXPECT_TRUE(Winding());
    host.ClearCalls();
    Send(kPlayButton, kPressed);
    EXPECT_EQ(Strings{"SetTransportFlag(1,1)"}, HostCallTexts());
    EXPECT_FALSE(Winding());
    EXPECT_TRUE(StepTicks(60).empty());

    Send(kForwardButton, kPressed);
    // Cleared after the press, whose own step would otherwise make the jog's three steps four.
    host.ClearCalls();
    transport->Jog(-3);
    EXPECT_FALSE(Winding());
    EXPECT_EQ(3u, TimesSet().size());
    // 60 ticks go past the delay of 40, so a wind that was still alive would have stepped.
    EXPECT_TRUE(StepTicks(60).empty());
}

TEST_F(TransportWindTest, JogsMoveByWholeMeasures)
{
    struct Case {
        const char* name;
        HostTime now;
        int count;
        Strings times;
    };
    // A jog sets the time once for each measure, not once in total. Going back from inside a
    // measure first reaches its start, 5:2:7 to 5:1:0, and going forward lands on a start too,
    // 2:3:100 to 3:1:0. At measure 1 further steps back set 1:1:0 again, so three back from 2:1:0
    // still make three calls.
    const Case cases[] = {
        {"three back from a measure start", Mbt(5, 1, 0), -3, {"4:1:0", "3:1:0", "2:1:0"}},
        {"back from inside a measure", Mbt(5, 2, 7), -1, {"5:1:0"}},
        {"back past measure 1", Mbt(2, 1, 0), -3, {"1:1:0", "1:1:0", "1:1:0"}},
        {"two forward", Mbt(2, 3, 100), 2, {"3:1:0", "4:1:0"}},
        {"none", Mbt(2, 3, 100), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetHostTime(0, c.now);
        host.ClearCalls();
        transport->Jog(c.count);
        EXPECT_EQ(c.times, TimesSetText());
    }
}

TEST_F(TransportWindTest, AKeyThatIsAlsoAnActionRunsTheWindFirst)
{
    CMidiMsg* forward = Button(kForwardButton);
    AddWind(forward, FALSE);
    // The same message and value now start the wind and trigger record. The expected calls show
    // the order: the wind reads and sets the time, then the record flag is set.
    transport->SetRecordMsg(forward, kPressed);
    SetHostTime(0, Mbt(2, 1, 0));
    Send(kForwardButton, kPressed);
    EXPECT_EQ((Strings{"GetTimeMark(0)", "SetTimeMark(0)", "SetTransportFlag(3,1)"}), HostCallTexts());
    EXPECT_FALSE(Winding()) << "the action that follows ends the wind";
}

TEST_F(TransportWindTest, APressRecordsOwnConditionsGateTheWindButNotTheActions)
{
    CMidiMsg* forward = Button(kForwardButton);
    RepeatRecord* press = AddWind(forward, FALSE);
    ASSERT_NE(nullptr, press);
    transport->SetPlayMsg(forward, kPressed);
    CStateShifter& mode = State(kModeState, 0);
    // This condition belongs to the press record alone, unlike those from GetConditions, which
    // gate the whole transport. With the state at 0 the press skips the wind but still plays.
    press->conditions.AddCondition(kModeState, 1);

    Send(kForwardButton, kPressed);
    EXPECT_EQ(Strings{"SetTransportFlag(1,1)"}, HostCallTexts());
    EXPECT_FALSE(Winding());

    // The play action has to go first, since any action on the same key would end the wind as soon
    // as it started.
    transport->SetPlayMsg(nullptr, 0);
    mode.SetValue(1);
    host.ClearCalls();
    Send(kForwardButton, kPressed);
    EXPECT_TRUE(Winding());
    EXPECT_EQ(1u, TimesSet().size());
}

TEST_F(TransportWindTest, AWindStartedWithoutTheHostsInterfacesStillRunsUnseen)
{
    CMidiMsg* forward = Button(kForwardButton);
    AddWind(forward, FALSE);
    surface->Disconnect();
    host.ClearCalls();
    // The error reports the missing host interfaces, yet the wind has been scheduled by then. The
    // release below returns the same error and still ends it.
    EXPECT_EQ(E_UNEXPECTED, transport->OnMsgValue(forward, kPressed));
    EXPECT_TRUE(Winding()) << "the wind part comes before the interfaces";
    EXPECT_TRUE(StepTicks(50).empty()) << "no step without the host's transport";
    EXPECT_EQ(E_UNEXPECTED, transport->OnMsgValue(forward, kReleased));
    EXPECT_FALSE(Winding());
}

TEST_F(TransportWindTest, AddRepeatRefusesKeysItCannotHoldAndChangesNothing)
{
    CMidiInputRouter* router = impl->GetInputRouter();
    CMidiMsg* forward = Button(kForwardButton);
    CMidiMsg* other = Button(kZoneButton);
    AddWind(forward, FALSE);
    HostTime measure = Mbt(1, 0, 0);
    struct Case {
        const char* name;
        DWORD period;
        HostTime* step;
        CMidiMsg* pressMsg;
        DWORD pressValue;
        CMidiMsg* releaseMsg;
        DWORD releaseValue;
    };
    // A key is a message together with a value, and no key may serve twice, whether as press or
    // release. Every case also uses the unbound message, so a listener left behind by a
    // half-finished AddRepeat would show on it.
    const Case cases[] = {
        {"the press key bound already", kWindPeriod, &measure, forward, kPressed, other, kReleased},
        {"the release key bound already", kWindPeriod, &measure, other, kPressed, forward, kReleased},
        {"a release key that is another wind's press", kWindPeriod, &measure, other, kPressed, forward, kPressed},
        {"one key for both", kWindPeriod, &measure, other, kPressed, other, kPressed},
        {"a period of 0", 0, &measure, other, kPressed, other, kReleased},
        {"no step", kWindPeriod, nullptr, other, kPressed, other, kReleased},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker that is no real record: it must come back unchanged, which shows that a refusal
        // does not write to the output.
        RepeatRecord* press = reinterpret_cast<RepeatRecord*>(0x1);
        EXPECT_EQ(E_INVALIDARG, transport->AddRepeat(c.period, c.step, TRUE, kWindDelay, c.pressMsg, c.pressValue,
                                                     c.releaseMsg, c.releaseValue, &press));
        EXPECT_EQ(reinterpret_cast<RepeatRecord*>(0x1), press);
        EXPECT_FALSE(router->IsRegistered(other)) << "no listener is left on a message of a refused wind";
    }
    // The first wind is untouched.
    SetHostTime(0, Mbt(2, 1, 0));
    host.ClearCalls();
    Send(kForwardButton, kPressed);
    EXPECT_EQ(Strings{"3:1:0"}, TimesSetText());
    Send(kForwardButton, kReleased);
    EXPECT_FALSE(Winding());
}

TEST_F(TransportWindTest, RemoveRepeatsEndsTheWindAndKeepsTheActions)
{
    CMidiMsg* forward = Button(kForwardButton);
    AddWind(forward, FALSE);
    // Value 127 makes this a different key from the wind's press value 1, so the press below
    // starts the wind without triggering record.
    transport->SetRecordMsg(forward, 127);
    Send(kForwardButton, kPressed);
    ASSERT_TRUE(Winding());
    transport->RemoveRepeats();
    EXPECT_FALSE(Winding());
    host.ClearCalls();
    Send(kForwardButton, kPressed);
    EXPECT_TRUE(host.Calls().empty()) << "the wind is gone";
    Send(kForwardButton, 127);
    EXPECT_EQ(Strings{"SetTransportFlag(3,1)"}, HostCallTexts()) << "the action on the same message stays";
}
