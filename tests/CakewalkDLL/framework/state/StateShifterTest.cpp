// A numbered state's value rules: bounds, wrap or clamp, enable,
// skip-if-same and veto, and how its listeners are told.
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "StateTestSupport.h"

namespace {

using StateShifterTest = StateFixture;

// Each row is one SetValue call on a fresh state. `expected` is both the value stored and the
// value told to the listener.
struct SetValueCase {
    const char* name;
    BOOL wrap;
    int min;
    int max;
    bool maxFirst;  // the order in which the owner sets the bounds
    int input;
    int expected;
};

// Without wrap, the results fit capping at max first and raising to min last, so min wins when the
// bounds are crossed: with 3..1, 50 goes to 1 and then to 3. With wrap they fit min + (input -
// min) % (max - min + 1) in unsigned 32-bit arithmetic. For -5..5 and -6 the distance is
// 0xFFFFFFFF, which leaves 3 modulo 11, giving -2. Over INT_MIN..INT_MAX the span of 2^32 becomes
// 0 in 32 bits, so the value has to pass through instead of being a divisor of zero.
const SetValueCase kSetValueCases[] = {
    {"inside the range", FALSE, 0, 10, false, 5, 5},
    {"above max clamps", FALSE, 0, 10, false, 12, 10},
    {"below min clamps", FALSE, 0, 10, true, -3, 0},
    {"negative range", FALSE, -8, -2, true, 0, -2},
    {"no bounds set yields 0", FALSE, 0, 0, false, 5, 0},
    {"min above max gives min, small input", FALSE, 3, 1, false, 0, 3},
    {"min above max gives min, between", FALSE, 3, 1, true, 2, 3},
    {"min above max gives min, large input", FALSE, 3, 1, false, 50, 3},
    {"wrap 0..1, -1", TRUE, 0, 1, false, -1, 1},
    {"wrap 0..1, 2", TRUE, 0, 1, true, 2, 0},
    {"wrap 0..2, 3", TRUE, 0, 2, false, 3, 0},
    {"wrap 0..2, -1 (unsigned distance)", TRUE, 0, 2, false, -1, 0},
    {"wrap 1..4, 6", TRUE, 1, 4, true, 6, 2},
    {"wrap -5..5, 7", TRUE, -5, 5, false, 7, -4},
    {"wrap -5..5, -6 (unsigned distance)", TRUE, -5, 5, false, -6, -2},
    {"wrap inside the range", TRUE, 0, 9, false, 4, 4},
    {"wrap with min equal to max passes", TRUE, 4, 4, false, 9, 9},
    {"wrap with min equal to max passes negatives", TRUE, 4, 4, true, -7, -7},
    {"wrap with min above max passes", TRUE, 5, 1, false, 9, 9},
    {"wrap over the whole 32-bit range", TRUE, INT_MIN, INT_MAX, false, 123, 123},
    {"wrap over the whole 32-bit range, lowest", TRUE, INT_MIN, INT_MAX, true, INT_MIN, INT_MIN},
    {"wrap over the whole 32-bit range, -1", TRUE, INT_MIN, INT_MAX, false, -1, -1},
    {"wrap over all but one value", TRUE, INT_MIN, INT_MAX - 1, false, INT_MAX, INT_MIN},
};

}  // namespace

TEST_F(StateShifterTest, SetValueRules)
{
    for (const SetValueCase& c : kSetValueCases) {
        SCOPED_TRACE(c.name);
        // The starting value 77 is no row's expected result, so a SetValue that stored nothing
        // would fail here.
        CStateShifter state(impl, 0x00050001, 77);
        state.SetWrap(c.wrap);
        // Setting one bound before the other can leave min above max for a moment. The final range
        // has to come out the same in either order.
        if (c.maxFirst) {
            state.SetMax(c.max);
            state.SetMin(c.min);
        } else {
            state.SetMin(c.min);
            state.SetMax(c.max);
        }
        // Attached after the bounds are set, so `told` holds just what SetValue causes. Declared
        // after the state, it is also destroyed before it.
        RecordingStateListener listener(impl, &state);
        EXPECT_EQ(S_OK, state.SetValue(c.input));
        EXPECT_EQ(c.expected, state.GetValue());
        // Listeners get the value after clamping or wrapping, not the one requested: 12 in 0..10
        // is told as 10.
        EXPECT_EQ(std::vector<int>{c.expected}, listener.told);
    }
}

// Setting bounds does not pull the current value into them. The 5 survives 0..0, and even setting
// the same 5 again then clamps it to 0.
TEST_F(StateShifterTest, InitialValueIsKeptUntilTheFirstSetValue)
{
    CStateShifter& state = MakeState(1, 5, 0, 0);
    EXPECT_EQ(5, state.GetValue());
    EXPECT_EQ(0, state.GetMin());
    EXPECT_EQ(0, state.GetMax());
    EXPECT_EQ(S_OK, state.SetValue(5));
    EXPECT_EQ(0, state.GetValue());
}

TEST_F(StateShifterTest, InitialValueOutsideTheBoundsIsStoredAsGiven)
{
    // Built directly rather than through MakeState, which would call SetMin and SetMax, so the
    // getters below show what the constructor alone leaves.
    CStateShifter state(impl, 2, -40);
    EXPECT_EQ(-40, state.GetValue());
    EXPECT_EQ(2u, state.GetId());
    EXPECT_EQ(impl, state.GetSurface());
    EXPECT_TRUE(state.IsPersistent());
    EXPECT_TRUE(state.IsEnabled());
    EXPECT_FALSE(state.GetWrap());
    EXPECT_EQ(2, state.GetValueType());
}

TEST_F(StateShifterTest, DisabledStateRefusesUntilEnabledAgain)
{
    CStateShifter& state = MakeState(1, 4);
    RecordingStateListener& listener = Listen(state);
    EXPECT_EQ(S_OK, state.SetEnabled(FALSE));
    // The refusal is S_FALSE, which SUCCEEDED() accepts as success. A caller that needs to know
    // whether the value was taken must compare with S_OK.
    EXPECT_EQ(S_FALSE, state.SetValue(9));
    EXPECT_EQ(4, state.GetValue());
    EXPECT_TRUE(listener.told.empty());

    EXPECT_EQ(S_OK, state.SetEnabled(TRUE));
    EXPECT_EQ(S_OK, state.SetValue(9));
    EXPECT_EQ(9, state.GetValue());
    EXPECT_EQ(std::vector<int>{9}, listener.told);
}

TEST_F(StateShifterTest, SameValueIsToldAgainUnlessSkipped)
{
    CStateShifter& state = MakeState(1, 4);
    RecordingStateListener& first = Listen(state);
    RecordingStateListener& second = Listen(state);

    // By default, setting the current value counts as a change: it answers S_OK and both listeners
    // hear it.
    EXPECT_EQ(S_OK, state.SetValue(4));
    EXPECT_EQ(std::vector<int>{4}, first.told);
    EXPECT_EQ(std::vector<int>{4}, second.told);

    state.SetSkipIfSame(TRUE);
    EXPECT_EQ(S_FALSE, state.SetValue(4));
    // A request that clamps to the current value is skipped too.
    state.SetMax(4);
    // The comparison comes after clamping: 60 becomes 4 under the new max, and 4 is already the
    // value.
    EXPECT_EQ(S_FALSE, state.SetValue(60));
    EXPECT_EQ(std::vector<int>{4}, first.told);
    EXPECT_EQ(std::vector<int>{4}, second.told);

    // Skipping affects equal values alone; 3 differs from 4, so it is stored and told.
    EXPECT_EQ(S_OK, state.SetValue(3));
    EXPECT_EQ((std::vector<int>{4, 3}), first.told);
}

// One refusal is enough to block a change, and a refused change leaves both the value and the
// listeners untouched. On a state that is not vetoable, the listeners' answers play no part.
TEST_F(StateShifterTest, VetoRules)
{
    struct Case {
        const char* name;
        BOOL vetoable;
        BOOL firstAllows;
        BOOL secondAllows;
        HRESULT result;
        // The value after SetValue(8): 8 when accepted, or the initial 3 when refused.
        int value;
    };
    const Case cases[] = {
        {"not vetoable: nobody is asked", FALSE, FALSE, FALSE, S_OK, 8},
        {"vetoable, all allow", TRUE, TRUE, TRUE, S_OK, 8},
        {"vetoable, one refuses", TRUE, TRUE, FALSE, S_FALSE, 3},
        {"vetoable, both refuse", TRUE, FALSE, FALSE, S_FALSE, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStateShifter state(impl, 7, 3);
        state.SetMax(10);
        state.SetVetoable(c.vetoable);
        RecordingStateListener first(impl, &state);
        RecordingStateListener second(impl, &state);
        // The listeners attached themselves on construction, so their answers just have to be in
        // place before SetValue.
        first.allow = c.firstAllows;
        second.allow = c.secondAllows;

        EXPECT_EQ(c.result, state.SetValue(8));
        EXPECT_EQ(c.value, state.GetValue());
        if (c.result == S_OK) {
            EXPECT_EQ(std::vector<int>{8}, first.told);
            EXPECT_EQ(std::vector<int>{8}, second.told);
        } else {
            // Nobody is told a refused change.
            EXPECT_TRUE(first.told.empty());
            EXPECT_TRUE(second.told.empty());
        }
        // The number of questions is checked just for the state that is not vetoable. For a
        // vetoable one the test leaves open whether asking stops at the first refusal.
        if (!c.vetoable) {
            EXPECT_EQ(0, first.asked + second.asked);
        }
    }
}

// ApplyValue skips the clamping that SetValue does, so 50 is stored despite 0..3, but it still
// tells the listeners. A caller must therefore bring its own valid value.
TEST_F(StateShifterTest, ApplyValueIgnoresTheBounds)
{
    CStateShifter& state = MakeState(1, 0, 0, 3);
    RecordingStateListener& listener = Listen(state);
    EXPECT_EQ(S_OK, state.ApplyValue(50));
    EXPECT_EQ(50, state.GetValue());
    EXPECT_EQ(std::vector<int>{50}, listener.told);
}

TEST_F(StateShifterTest, ListenersAreAddedAndRemovedOnce)
{
    CStateShifter& state = MakeState(1, 0);
    CStateShifter& other = MakeState(2, 0);
    RecordingStateListener& listener = Listen(state);  // attached by its constructor
    EXPECT_EQ(1u, listener.GetStateId());
    // A second add is refused rather than stored twice, so one RemoveListener is enough to detach
    // the listener completely.
    EXPECT_FALSE(state.AddListener(&listener));
    EXPECT_FALSE(state.AddListener(nullptr));
    EXPECT_TRUE(state.RemoveListener(&listener));
    EXPECT_FALSE(state.RemoveListener(&listener));
    state.SetValue(6);
    EXPECT_TRUE(listener.told.empty());
    // Removal looks at the state's own listeners: `other` never had this one, so it answers FALSE
    // and changes nothing.
    EXPECT_FALSE(other.RemoveListener(&listener));
    EXPECT_TRUE(state.AddListener(&listener));  // back, so its destructor finds it
    state.SetValue(7);
    EXPECT_EQ(std::vector<int>{7}, listener.told);
}

TEST_F(StateShifterTest, ListenerMayRemoveItselfWhileBeingTold)
{
    CStateShifter& state = MakeState(1, 0);
    // Removes itself from inside the call that tells it. The state's pass over its listeners has
    // to survive losing the current entry, without skipping or repeating the ones after it.
    struct SelfRemoving : CStateListener {
        using CStateListener::CStateListener;
        HRESULT OnStateChange(int) override
        {
            ++calls;
            GetState()->RemoveListener(this);
            return S_OK;
        }
        int calls = 0;
    };
    // These locals go at the end of the test body, before TearDown destroys the state they point
    // to.
    SelfRemoving a(impl, &state);
    SelfRemoving b(impl, &state);
    RecordingStateListener& recorder = Listen(state);
    state.SetValue(1);
    state.SetValue(2);
    EXPECT_EQ(1, a.calls);
    EXPECT_EQ(1, b.calls);
    // The recorder hears both values, so the removals around it did not cost it its turn in the
    // first pass.
    EXPECT_EQ((std::vector<int>{1, 2}), recorder.told);
}

TEST_F(StateShifterTest, ListenerMaySetTheSameStateAgainOnTheSameThread)
{
    CStateShifter& state = MakeState(1, 0);
    // Each SetValue here runs inside the OnStateChange of the previous one, so the state's lock
    // must let the same thread in again. The recursion ends at 8, where the condition fails: 1, 2,
    // 4, 8.
    struct Doubler : CStateListener {
        using CStateListener::CStateListener;
        HRESULT OnStateChange(int value) override
        {
            seen.push_back(value);
            if (value < 8)
                GetState()->SetValue(value * 2);
            return S_OK;
        }
        std::vector<int> seen;
    };
    Doubler doubler(impl, &state);
    state.SetValue(1);
    EXPECT_EQ((std::vector<int>{1, 2, 4, 8}), doubler.seen);
    EXPECT_EQ(8, state.GetValue());
}

// A listener that sets the state again while it is told: the nested change
// tells every listener the new value, and the outer pass does not go on with
// the old one, so no listener is told a value that is no longer the state's.
TEST_F(StateShifterTest, NestedChangeIsTheLastValueEveryListenerIsTold)
{
    CStateShifter& state = MakeState(1, 0);
    struct Recorder : CStateListener {
        using CStateListener::CStateListener;
        HRESULT OnStateChange(int value) override
        {
            told.push_back(value);
            // The test for 1 keeps the nested call from redirecting again: it arrives with 2 and
            // ends there.
            if (redirect && value == 1)
                GetState()->SetValue(2);
            return S_OK;
        }
        bool redirect = false;
        std::vector<int> told;
    };
    // Listeners are told in address order: the middle one changes the state.
    Recorder inOrder[3] = {{impl, &state}, {impl, &state}, {impl, &state}};
    // Array elements lie at rising addresses, so this one has a listener told before it and one
    // told after it.
    inOrder[1].redirect = true;
    EXPECT_EQ(S_OK, state.SetValue(1));
    EXPECT_EQ(2, state.GetValue());
    // The outer pass tells 1 to the first two. The second then sets 2, and that nested pass tells
    // all three. The outer pass stops on return, so the last listener sees 2 and no 1.
    EXPECT_EQ((std::vector<int>{1, 2}), inOrder[0].told);
    EXPECT_EQ((std::vector<int>{1, 2}), inOrder[1].told);
    EXPECT_EQ((std::vector<int>{2}), inOrder[2].told);
}

namespace {
// Bounds a wait that ends at once when the code is right.
constexpr std::chrono::seconds kGenerousWait{60};
}  // namespace

// Two states that read each other from their listeners, changed on two
// threads at once, must not wait for each other: a value is read without the
// state's lock. Here a listener holds its state (and so its lock) until the
// main thread has read that state's value; a read that waited for the lock
// would keep the listener waiting until its bounded wait gave up.
TEST_F(StateShifterTest, ValueIsReadWhileAnotherThreadHoldsTheState)
{
    CStateShifter& state = MakeState(1, 0, 0, 10);
    // Runs on the setter thread, inside SetValue. Its mutex guards the flags shared with the main
    // thread and is separate from the state's own lock.
    struct Holder : CStateListener {
        using CStateListener::CStateListener;
        HRESULT OnStateChange(int) override
        {
            std::unique_lock<std::mutex> lock(mutex);
            inside = true;
            changed.notify_all();
            // Waiting gives up this mutex, so the main thread can set `read`, but SetValue has not
            // returned. The result is false if the time runs out first.
            released = changed.wait_for(lock, kGenerousWait, [this] { return read; });
            return S_OK;
        }
        std::mutex mutex;
        std::condition_variable changed;
        bool inside = false, read = false, released = false;
    };
    Holder holder(impl, &state);
    std::thread setter([&] { state.SetValue(7); });
    {
        std::unique_lock<std::mutex> lock(holder.mutex);
        // EXPECT rather than ASSERT: returning here would destroy a thread that has not been
        // joined, which ends the process through std::terminate.
        EXPECT_TRUE(holder.changed.wait_for(lock, kGenerousWait, [&] { return holder.inside; }));
    }
    // Read after the block has released the holder's mutex. If GetValue needed the state's lock,
    // `read` could not be set until the listener timed out, and `released` would be false.
    const int seen = state.GetValue();
    {
        std::lock_guard<std::mutex> lock(holder.mutex);
        // Set under the mutex so the listener cannot miss it between testing the flag and going to
        // sleep.
        holder.read = true;
    }
    holder.changed.notify_all();
    // The setter thread writes `released`, so it must have finished before the checks below and
    // before `holder` is destroyed.
    setter.join();
    EXPECT_EQ(7, seen) << "the value stored before the listeners are told";
    EXPECT_TRUE(holder.released) << "the read waited for the state's lock";
}

// A listener that overrides nothing allows changes and answers E_NOTIMPL when told. That failure
// code does not reach the caller of SetValue.
TEST_F(StateShifterTest, BaseListenerDefaults)
{
    CStateShifter& state = MakeState(1, 0);
    CStateListener plain(impl, &state);
    EXPECT_EQ(E_NOTIMPL, plain.OnStateChange(3));
    EXPECT_TRUE(plain.CanChange());
    EXPECT_EQ(S_OK, state.SetValue(3));  // its E_NOTIMPL is ignored
    EXPECT_EQ(impl, plain.GetSurface());
}
