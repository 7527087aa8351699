// Command bindings: a key's first binding whose conditions hold runs its host
// command; exact keys; the message listening.
#include <memory>

#include "midi/MidiInputRouter.h"
#include "transport/SonarCommander.h"
#include "TransportTestSupport.h"

namespace {

using Strings = std::vector<std::string>;

const DWORD kUndo = 41;
const DWORD kRedo = 152;
const DWORD kSave = 3;

// Each test gets a fresh commander built on the fixture's impl, so bindings never carry over from
// one test to the next.
class SonarCommanderTest : public TransportFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the commander is constructed from the fixture's
        // impl.
        TransportFixture::SetUp();
        commander = std::make_unique<CSonarCommander>(impl);
    }
    void TearDown() override
    {
        // The commander leaves its messages before they go.
        commander.reset();
        TransportFixture::TearDown();
    }

    std::unique_ptr<CSonarCommander> commander;
};

}  // namespace

TEST_F(SonarCommanderTest, OnlyTheBindingWhoseConditionsHoldRuns)
{
    CMidiMsg* button = Button(kZoneButton);
    CommandBinding* undo = nullptr;
    CommandBinding* redo = nullptr;
    ASSERT_EQ(S_OK, commander->AddCommand(button, kPressed, kUndo, &undo));
    ASSERT_EQ(S_OK, commander->AddCommand(button, kPressed, kRedo, &redo));
    ASSERT_NE(nullptr, undo);
    ASSERT_NE(nullptr, redo);
    // Both bindings sit on the same message and value, so only their conditions tell them apart.
    // They are added through the pointers AddCommand handed back, after the bindings are already
    // in place.
    undo->conditions.AddCondition(kModeState, 0);
    redo->conditions.AddCondition(kModeState, 1);
    CStateShifter& mode = State(kModeState, 0);
    struct Case {
        int mode;
        HRESULT result;
        Strings hostCalls;
    };
    // Mode 0 satisfies only undo and mode 1 only redo. Mode 2 satisfies neither, so the result is
    // S_FALSE and the host hears nothing.
    const Case cases[] = {
        {0, S_OK, {"RunCommand(41)"}},
        {1, S_OK, {"RunCommand(152)"}},
        {2, S_FALSE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        mode.SetValue(c.mode);
        host.ClearCalls();
        EXPECT_EQ(c.result, commander->OnMsgValue(button, kPressed));
        EXPECT_EQ(c.hostCalls, HostCallTexts());
    }
    // A condition on a state that does not exist never holds.
    states.clear();
    host.ClearCalls();
    EXPECT_EQ(S_FALSE, commander->OnMsgValue(button, kPressed));
    EXPECT_TRUE(host.Calls().empty());
}

TEST_F(SonarCommanderTest, OfBindingsThatAllHoldTheFirstInTheKeysOrderRuns)
{
    // A key's bindings are tried in the order of their addresses.
    CMidiMsg* button = Button(kZoneButton);
    CommandBinding* undo = nullptr;
    CommandBinding* redo = nullptr;
    commander->AddCommand(button, kPressed, kUndo, &undo);
    commander->AddCommand(button, kPressed, kRedo, &redo);
    // The two bindings are separate objects, and std::less orders such pointers consistently where
    // a plain < need not. The expected command is therefore worked out at run time: 41 if undo has
    // the lower address, otherwise 152.
    const DWORD first = std::less<CommandBinding*>()(undo, redo) ? kUndo : kRedo;
    EXPECT_EQ(S_OK, commander->OnMsgValue(button, kPressed));
    EXPECT_EQ(Strings{"RunCommand(" + std::to_string(first) + ")"}, HostCallTexts());
}

TEST_F(SonarCommanderTest, KeysMatchTheirValueExactly)
{
    CMidiMsg* button = Button(kZoneButton);
    commander->AddCommand(button, kPressed, kUndo, nullptr);
    commander->AddCommand(button, kReleased, kRedo, nullptr);
    commander->AddCommand(button, CBindingKey::kAnyValue, kSave, nullptr);
    struct Case {
        DWORD value;
        HRESULT result;
        Strings hostCalls;
    };
    // The commander gives kAnyValue no wildcard meaning. Value 64 finds no binding although one is
    // keyed on kAnyValue, and that binding runs only when the input value is kAnyValue itself.
    const Case cases[] = {
        {kPressed, S_OK, {"RunCommand(41)"}},
        {kReleased, S_OK, {"RunCommand(152)"}},
        {64, S_FALSE, {}},
        {CBindingKey::kAnyValue, S_OK, {"RunCommand(3)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value));
        host.ClearCalls();
        EXPECT_EQ(c.result, commander->OnMsgValue(button, static_cast<int>(c.value)));
        EXPECT_EQ(c.hostCalls, HostCallTexts());
    }
    // The message is part of the key too: a bound value on another button finds nothing.
    EXPECT_EQ(S_FALSE, commander->OnMsgValue(Button(kPlayButton), kPressed));
}

TEST_F(SonarCommanderTest, InputFromTheHostRunsTheCommand)
{
    CMidiMsg* button = Button(kZoneButton);
    commander->AddCommand(button, kPressed, kUndo, nullptr);
    // These go in through the host's input path instead of a direct OnMsgValue call. The release
    // has no binding, so only the press leaves a call.
    Send(kZoneButton, kPressed);
    Send(kZoneButton, kReleased);
    EXPECT_EQ(Strings{"RunCommand(41)"}, HostCallTexts());
}

TEST_F(SonarCommanderTest, TheHostsResultOrTheMissingInterfaceIsReturned)
{
    CMidiMsg* button = Button(kZoneButton);
    commander->AddCommand(button, kPressed, kUndo, nullptr);
    host.runCommandResult = E_FAIL;
    EXPECT_EQ(E_FAIL, commander->OnMsgValue(button, kPressed));
    // RunHostCommand needs no binding: kSave is bound to nothing here, yet the host's result comes
    // back the same way.
    EXPECT_EQ(E_FAIL, commander->RunHostCommand(kSave));
    // The host is still set to answer E_FAIL, so the E_UNEXPECTED below can only come from the
    // commander itself.
    surface->Disconnect();
    host.ClearCalls();
    EXPECT_EQ(E_UNEXPECTED, commander->OnMsgValue(button, kPressed));
    EXPECT_TRUE(host.Calls().empty());
}

TEST_F(SonarCommanderTest, TheCommanderListensWhileItHasBindings)
{
    CMidiInputRouter* router = impl->GetInputRouter();
    CMidiMsg* button = Button(kZoneButton);
    // A marker address that is never dereferenced. It shows that a rejected AddCommand leaves the
    // out parameter as it was instead of setting it to null.
    CommandBinding* out = reinterpret_cast<CommandBinding*>(0x1);
    EXPECT_EQ(E_POINTER, commander->AddCommand(nullptr, kPressed, kUndo, &out));
    EXPECT_EQ(reinterpret_cast<CommandBinding*>(0x1), out);
    commander->AddCommand(button, kPressed, kUndo, nullptr);
    commander->AddCommand(button, kReleased, kRedo, nullptr);
    EXPECT_TRUE(router->IsRegistered(button));
    // Destroying the commander is what ends the listening, with both bindings still in place.
    commander.reset();
    EXPECT_FALSE(router->IsRegistered(button));
}
