// The state stream: the block the manager writes, byte for byte; a save and
// load round trip through the surface's IPersistStream; damaged streams and
// failing stream calls, with the result and the states applied for each.
#include <algorithm>
#include <map>

#include "StateTestSupport.h"
#include "StreamTestSupport.h"

using namespace streamtest;

namespace {

// Drives the manager's save and load over in-memory streams and compares bytes, results and state
// values with expectations built by Block. A block is a 16-byte class identifier, then version,
// length, count and the id and value pairs, 4 bytes a field; the length spans itself, the count
// and the pairs. A load that fails partway still applies the complete pairs it has read, so the
// tests check values as well as results. Tests that loop over cases clear the fixture's states
// first, because a state still registered would keep its id.
class StateBlockTest : public StateFixture {
protected:
    HRESULT Save(IStream* stream, BOOL clear = FALSE) { return Mgr().SaveStates(stream, clear, &CLSID_ControlSurface); }
    HRESULT Load(IStream* stream) { return Mgr().LoadStates(stream, &CLSID_ControlSurface); }

    // Keyed by id, so one map comparison catches a wrong value, a missing state and a surplus one,
    // whatever the order of creation.
    std::map<DWORD, int> Values() const
    {
        std::map<DWORD, int> values;
        for (const auto& state : states)
            values[state->GetId()] = state->GetValue();
        return values;
    }
};

}  // namespace

TEST_F(StateBlockTest, ManagerWithoutStatesWrites28Bytes)
{
    MemoryStream stream;
    ASSERT_EQ(S_OK, Save(stream.get()));
    const std::vector<BYTE> bytes = stream.Contents();
    EXPECT_EQ(Block(Pairs{}), bytes);
    // The fields are also read by offset, so the layout is pinned by plain numbers and not by
    // Block alone. Length 8 is the distance from offset 20 to the end: 4 bytes of its own and 4 of
    // the count.
    ASSERT_EQ(28u, bytes.size());
    EXPECT_EQ(1u, U32At(bytes, 16));  // version
    EXPECT_EQ(8u, U32At(bytes, 20));  // length
    EXPECT_EQ(0u, U32At(bytes, 24));  // count
    EXPECT_EQ(28u, stream.Position());
}

TEST_F(StateBlockTest, TwentySixStatesWrite236BytesInIdOrder)
{
    // Registered out of order, with negative values, across groups, and with
    // states that are not persistent or disabled: every state is written.
    Pairs expected;
    for (DWORD k = 0; k < 26; ++k) {
        // 7 and 26 share no factor, so the low words run through 0 to 25 without a repeat and no
        // id is registered twice. The high word picks one of three groups: k = 4 gives 28 % 26 = 2
        // in group 1, id 0x00010002.
        const DWORD id = ((k * 7) % 26) + ((k % 3) << 16);
        // Runs from -40 to 85, inside the range of -100 to 100, so no value is clamped and the
        // expected pair can hold it unchanged.
        const int value = static_cast<int>(k * 5) - 40;
        CStateShifter& state = MakeState(id, 0, -100, 100);
        // Must come before SetEnabled(FALSE), as a disabled state refuses new values. For k = 17
        // both conditions below hold, so one state is neither persistent nor enabled.
        state.SetValue(value);
        if (k % 4 == 1)
            state.SetPersistent(FALSE);
        if (k % 5 == 2)
            state.SetEnabled(FALSE);
        expected.emplace_back(id, value);
    }
    // Pairs compare by id first, and the ids are unique, so this gives the ascending id order in
    // which the block is written, group by group.
    std::sort(expected.begin(), expected.end());

    MemoryStream stream;
    ASSERT_EQ(S_OK, Save(stream.get()));
    const std::vector<BYTE> bytes = stream.Contents();
    ASSERT_EQ(236u, bytes.size());
    // 8 bytes for length and count plus 26 pairs of 8 bytes make 216; the 20 bytes of class
    // identifier and version before them are not counted.
    EXPECT_EQ(216u, U32At(bytes, 20));
    EXPECT_EQ(26u, U32At(bytes, 24));
    EXPECT_EQ(Block(expected), bytes);
    EXPECT_EQ(236u, stream.Position());
}

TEST_F(StateBlockTest, BlockWrittenAfterOtherDataKeepsItsOwnLength)
{
    MakeState(3, 9);
    MakeState(1, -2, -5, 5);
    MemoryStream stream(std::vector<BYTE>{'h', 'e', 'a', 'd'});
    LARGE_INTEGER end = {};
    end.QuadPart = 4;
    // Starts the block at offset 4. The writer has to come back to the length field once the end
    // is known, so a position taken from the start of the stream would overwrite the wrong bytes.
    stream.get()->Seek(end, STREAM_SEEK_SET, nullptr);

    ASSERT_EQ(S_OK, Save(stream.get()));
    std::vector<BYTE> expected{'h', 'e', 'a', 'd'};
    // Id 1 comes first although state 3 was registered first.
    const std::vector<BYTE> block = Block(Pairs{{1, -2}, {3, 9}});
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(expected, stream.Contents());
    // Two pairs make 28 + 16 = 44 bytes. The position ends behind the block, not behind the
    // patched length field, so that more data can follow.
    EXPECT_EQ(4u + 44u, stream.Position());
}

TEST_F(StateBlockTest, NullArgumentsAreRefused)
{
    MemoryStream stream;
    EXPECT_EQ(E_POINTER, Mgr().SaveStates(nullptr, TRUE, &CLSID_ControlSurface));
    EXPECT_EQ(E_POINTER, Mgr().SaveStates(stream.get(), TRUE, nullptr));
    EXPECT_EQ(E_POINTER, Mgr().LoadStates(nullptr, &CLSID_ControlSurface));
    EXPECT_EQ(E_POINTER, Mgr().LoadStates(stream.get(), nullptr));
    // The arguments are checked before the first write: the call with a stream but no class
    // identifier leaves the stream empty.
    EXPECT_TRUE(stream.Contents().empty());
    EXPECT_FALSE(Mgr().IsLoading());
}

TEST_F(StateBlockTest, DamagedStreams)
{
    // States 1 to 4 are persistent, 5 is not; 9 has no state.
    const Pairs intact{{1, 11}, {2, 22}, {3, 33}, {4, 44}};
    // 28 bytes of header and four pairs of 8 bytes, 60 in all; cut takes a size up to that.
    const std::vector<BYTE> whole = Block(intact);
    auto cut = [&](size_t size) { return std::vector<BYTE>(whole.begin(), whole.begin() + size); };
    // Changes one aspect of an otherwise intact block. Length and count follow from the pairs
    // unless the matching Given flag is set, so a case can make them contradict the data.
    auto spec = [&](void (*change)(BlockSpec&)) {
        BlockSpec s;
        s.pairs = intact;
        change(s);
        return Block(s);
    };
    const std::map<DWORD, int> none{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
    const std::map<DWORD, int> all{{1, 11}, {2, 22}, {3, 33}, {4, 44}, {5, 0}};
    // Pairs are numbered from 0 in the case names: pair 3 starts at 28 + 24 = 52, so a cut within
    // it leaves three complete pairs, which are applied although the load reports failure.
    const std::map<DWORD, int> firstThree{{1, 11}, {2, 22}, {3, 33}, {4, 0}, {5, 0}};

    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        HRESULT result;
        std::map<DWORD, int> values;
    };
    // A wrong class identifier or version stops the load before a value changes. A wrong length is
    // reported too, but the pairs read by count are applied nevertheless.
    const Case cases[] = {
        {"intact", whole, S_OK, all},
        {"another class identifier", spec([](BlockSpec& s) { s.classId = CLSID_ControlSurfacePropPage; }), E_UNEXPECTED,
         none},
        {"version 2", spec([](BlockSpec& s) { s.version = 2; }), E_UNEXPECTED, none},
        {"version 0", spec([](BlockSpec& s) { s.version = 0; }), E_UNEXPECTED, none},
        {"empty stream", {}, E_UNEXPECTED, none},
        {"cut inside the class identifier", cut(10), E_UNEXPECTED, none},
        {"cut inside the version", cut(18), E_UNEXPECTED, none},
        {"cut inside the length", cut(22), E_UNEXPECTED, none},
        {"cut inside the count", cut(27), E_UNEXPECTED, none},
        {"cut inside the id of pair 3", cut(28 + 24 + 2), E_UNEXPECTED, firstThree},
        {"cut between id and value of pair 3", cut(28 + 24 + 4), E_UNEXPECTED, firstThree},
        {"cut inside the value of pair 3", cut(28 + 24 + 7), E_UNEXPECTED, firstThree},
        {"length 8 too high", spec([](BlockSpec& s) {
             // The true length is 8 + 32 = 40.
             s.lengthGiven = true;
             s.length = 48;
         }),
         E_UNEXPECTED, all},
        {"length 8 too low", spec([](BlockSpec& s) {
             // 32 would cover only three pairs, yet all four are applied: the count decides how
             // many are read, not the length.
             s.lengthGiven = true;
             s.length = 32;
         }),
         E_UNEXPECTED, all},
        {"count 0, length 8", Block(BlockSpec{}), S_OK, none},
        {"count 0 with pairs behind it", spec([](BlockSpec& s) {
             // With no pair read, 8 bytes are consumed, which does not match the length of 40 for
             // the four pairs still in the block.
             s.countGiven = true;
             s.count = 0;
         }),
         E_UNEXPECTED, none},
        {"negative count, length 8", spec([](BlockSpec& s) {
             // As a signed number this is -1, so no pair is read; the 8 bytes consumed agree with
             // the given length and the load succeeds.
             s.countGiven = true;
             s.count = 0xFFFFFFFF;
             s.lengthGiven = true;
             s.length = 8;
         }),
         S_OK, none},
        {"negative count with its length", spec([](BlockSpec& s) {
             // The lowest signed value. Again no pair is read, but the length still covers the
             // four pairs, so the two disagree.
             s.countGiven = true;
             s.count = 0x80000000;
         }),
         E_UNEXPECTED, none},
        {"count below the pairs present", spec([](BlockSpec& s) {
             // Count and length agree on three pairs, 8 + 24 = 32. The fourth lies beyond the
             // block and is left unread without an error.
             s.countGiven = true;
             s.count = 3;
             s.lengthGiven = true;
             s.length = 32;
         }),
         S_OK, firstThree},
        {"missing and not persistent states are skipped",
         Block(Pairs{{1, 11}, {9, 99}, {5, 55}, {4, 44}}),
         S_OK,
         {{1, 11}, {2, 0}, {3, 0}, {4, 44}, {5, 0}}},
        {"loaded values obey the states' rules",
         Block(Pairs{{2, 500}, {3, -7}}),
         S_OK,
         {{1, 0}, {2, 100}, {3, 0}, {4, 0}, {5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Frees ids 1 to 5 from the previous case. Otherwise the new states would not be
        // registered and the load would reach the old ones.
        states.clear();
        for (DWORD id = 1; id <= 5; ++id)
            MakeState(id, 0);
        // The last state made is id 5, the one that has to ignore the 55 offered to it.
        states.back()->SetPersistent(FALSE);

        MemoryStream stream(c.bytes);
        EXPECT_EQ(c.result, Load(stream.get()));
        EXPECT_EQ(c.values, Values());
        // The flag has to drop on the failing paths as well as after success.
        EXPECT_FALSE(Mgr().IsLoading());
    }
}

TEST_F(StateBlockTest, LoadingFlagIsSetWhileValuesAreApplied)
{
    CStateShifter& state = MakeState(1, 0);
    // Samples the loading flag from inside the change notification, since it is already cleared
    // once Load has returned.
    struct LoadingProbe : CStateListener {
        LoadingProbe(CControlSurface* surface, CStateShifter* s) : CStateListener(surface, s) {}
        HRESULT OnStateChange(int) override
        {
            seen.push_back(GetSurface()->GetStateMgr()->IsLoading());
            return S_OK;
        }
        std::vector<BOOL> seen;
    } probe(impl, &state);

    MemoryStream good(Block(Pairs{{1, 5}}));
    EXPECT_EQ(S_OK, Load(good.get()));
    // One pair needs length 16, so 99 makes the load fail, but value 6 is still applied and the
    // listener is told while the flag is set.
    MemoryStream bad(Block(BlockSpec{{{1, 6}}, CLSID_ControlSurface, 1, true, 99}));
    EXPECT_EQ(E_UNEXPECTED, Load(bad.get()));
    state.SetValue(7);
    EXPECT_EQ((std::vector<BOOL>{TRUE, TRUE, FALSE}), probe.seen);
    EXPECT_FALSE(Mgr().IsLoading());
}

TEST_F(StateBlockTest, FailingCallsWhileLoading)
{
    const std::vector<BYTE> bytes = Block(Pairs{{1, 11}, {2, 22}});
    struct Case {
        const char* name;
        // Calls are counted from 0, and -1 lets them all through. Reads 0 to 3 take the header and
        // each pair takes two more, so read 7 is the value of the second pair. A failed seek hands
        // on its own result, a failed read becomes E_UNEXPECTED.
        int failSeekAt;
        int failReadAt;
        HRESULT result;
        int first, second;
    };
    const Case cases[] = {
        {"seek before the length fails", 0, -1, STG_E_INVALIDFUNCTION, 0, 0},
        {"seek after the pairs fails", 1, -1, STG_E_INVALIDFUNCTION, 11, 22},
        {"read of the class identifier fails", -1, 0, E_UNEXPECTED, 0, 0},
        {"read of the second value fails", -1, 7, E_UNEXPECTED, 11, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        states.clear();
        CStateShifter& first = MakeState(1, 0);
        CStateShifter& second = MakeState(2, 0);
        MemoryStream inner(bytes);
        FailingStream stream(inner.get());
        stream.failSeekAt = c.failSeekAt;
        stream.failReadAt = c.failReadAt;
        EXPECT_EQ(c.result, Load(&stream));
        EXPECT_EQ(c.first, first.GetValue());
        EXPECT_EQ(c.second, second.GetValue());
        EXPECT_FALSE(Mgr().IsLoading());
    }
}

TEST_F(StateBlockTest, FailingCallsWhileSaving)
{
    // Writes: 0 class identifier, 1 version, 2 length placeholder, 3 count,
    // 4 and 5 the pair, 6 the length. Seeks: 0 the length's position, 1 the
    // end, 2 back to the length, 3 after the length, 4 forward to the end.
    struct Case {
        const char* name;
        int failSeekAt;
        // A short write reports too few bytes, while failWriteAt returns a failure with the full
        // byte count; the save has to check both the result and the count.
        int shortWriteAt;
        int failWriteAt;
        HRESULT result;
    };
    const Case cases[] = {
        {"short write of the class identifier", -1, 0, -1, E_UNEXPECTED},
        {"short write of the version", -1, 1, -1, E_UNEXPECTED},
        {"short write of the length placeholder", -1, 2, -1, E_UNEXPECTED},
        {"short write of the count", -1, 3, -1, E_UNEXPECTED},
        {"short write of a state id", -1, 4, -1, E_UNEXPECTED},
        {"short write of a value", -1, 5, -1, E_UNEXPECTED},
        {"short write of the length", -1, 6, -1, E_UNEXPECTED},
        {"write failing with every byte counted", -1, -1, 3, E_UNEXPECTED},
        {"seek for the length's position fails", 0, -1, -1, STG_E_INVALIDFUNCTION},
        {"seek for the end fails", 1, -1, -1, STG_E_INVALIDFUNCTION},
        {"seek back to the length fails", 2, -1, -1, STG_E_INVALIDFUNCTION},
        {"seek after the length fails", 3, -1, -1, STG_E_INVALIDFUNCTION},
        {"seek forward to the end fails", 4, -1, -1, STG_E_INVALIDFUNCTION},
        {"nothing fails", -1, -1, -1, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        states.clear();
        MakeState(1, 4);  // registering leaves the manager changed
        ASSERT_FALSE(Mgr().IsUnchanged());
        MemoryStream inner;
        FailingStream stream(inner.get());
        stream.failSeekAt = c.failSeekAt;
        stream.shortWriteAt = c.shortWriteAt;
        stream.failWriteAt = c.failWriteAt;
        EXPECT_EQ(c.result, Save(&stream, TRUE));
        // Only a save that succeeded clears the changed flag.
        EXPECT_EQ(c.result == S_OK, Mgr().IsUnchanged());
        if (c.result == S_OK) {
            EXPECT_EQ(Block(Pairs{{1, 4}}), inner.Contents());
            // Four header writes, two for the single pair and one for the final length. These
            // totals confirm that the call numbers in the table reach every call of a save.
            EXPECT_EQ(7, stream.writes);
            EXPECT_EQ(5, stream.seeks);
        }
    }
}
