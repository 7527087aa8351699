// The host calls the surface's interfaces by slot. These tests call them the
// same way, through raw slot tables, so a method declared at the wrong
// position fails here.
#include "SurfaceFixture.h"

namespace {

// Reads the table pointer stored at the object's start and returns the entry at the zero-based
// index slot. IUnknown's three methods take slots 0 to 2, so an interface's own begin at 3. The
// cast checks nothing: Fn must have the method's exact parameters, with the object pointer first.
template <class Fn>
Fn SlotOf(void* object, int slot)
{
    void** table = *static_cast<void***>(object);
    return reinterpret_cast<Fn>(table[slot]);
}

}  // namespace

using SlotLayoutTest = SurfaceFixture;

TEST_F(SlotLayoutTest, ControlSurfaceMethodsSitAtSlotsSevenToThirteen)
{
    void* cs = surface;
    using StatusFn = HRESULT(STDMETHODCALLTYPE*)(void*, char*, DWORD*);
    using ShortFn = HRESULT(STDMETHODCALLTYPE*)(void*, DWORD);
    using LongFn = HRESULT(STDMETHODCALLTYPE*)(void*, DWORD, BYTE*);
    using ConnectFn = HRESULT(STDMETHODCALLTYPE*)(void*, IUnknown*, HWND);
    using NoArgFn = HRESULT(STDMETHODCALLTYPE*)(void*);
    using RefreshFn = HRESULT(STDMETHODCALLTYPE*)(void*, DWORD, DWORD);
    using EchoFn = HRESULT(STDMETHODCALLTYPE*)(void*, WORD*, BOOL*);

    char text[64];
    DWORD length = sizeof text;
    EXPECT_EQ(S_OK, SlotOf<StatusFn>(cs, 7)(cs, text, &length));
    EXPECT_STREQ("Glidedeck", text);
    EXPECT_EQ(S_OK, SlotOf<ShortFn>(cs, 8)(cs, 0x000190));
    BYTE sysex[] = {0xF0, 0xF7};
    // The 2 is the number of bytes in sysex and comes back in the call log below.
    EXPECT_EQ(S_OK, SlotOf<LongFn>(cs, 9)(cs, 2, sysex));
    EXPECT_EQ(S_OK, SlotOf<ConnectFn>(cs, 10)(cs, &host, nullptr));
    EXPECT_EQ(S_OK, SlotOf<RefreshFn>(cs, 12)(cs, 1, 0));
    // Starts at 0 so that the 1 expected below must have been written by slot 13.
    WORD mask = 0;
    BOOL noEcho = TRUE;
    EXPECT_EQ(S_OK, SlotOf<EchoFn>(cs, 13)(cs, &mask, &noEcho));
    EXPECT_EQ(1, mask);
    // Slot 11 goes last, out of numeric order, because it disconnects the surface that slot 10
    // connected.
    EXPECT_EQ(S_OK, SlotOf<NoArgFn>(cs, 11)(cs));
    // Slot 10 accounts for two entries, Build and then OnConnect, while slot 13 leaves none, so
    // seven calls still give seven entries.
    EXPECT_EQ((std::vector<std::string>{"GetStatusText", "OnRawMidiMsg 000190", "OnRawLongMsg 2", "Build", "OnConnect",
                                        "OnRefreshSurface 1", "OnDisconnect"}),
              TestDeviceState().Calls());
}

TEST_F(SlotLayoutTest, ParamMappingMethodsSitAtSlotsThreeToEight)
{
    void* mapping = nullptr;
    // The reference gained here is given back by the Release at the end.
    ASSERT_EQ(S_OK, surface->QueryInterface(IID_ISurfaceParamMapping, &mapping));
    using CountFn = HRESULT(STDMETHODCALLTYPE*)(void*, DWORD*);
    using RangeFn = HRESULT(STDMETHODCALLTYPE*)(void*, DWORD, DWORD*, DWORD*, DWORD*);
    using SetFn = HRESULT(STDMETHODCALLTYPE*)(void*, DWORD, DWORD);
    using NoArgFn = HRESULT(STDMETHODCALLTYPE*)(void*);

    DWORD count = 9;
    EXPECT_EQ(S_OK, SlotOf<CountFn>(mapping, 3)(mapping, &count));
    EXPECT_EQ(1u, count);  // no container state: tracks
    DWORD a = 0, b = 0, c = 0;
    // Neighbouring slots answer with different codes here, so a method shifted by one position
    // shows up in the results.
    EXPECT_EQ(E_FAIL, SlotOf<RangeFn>(mapping, 4)(mapping, 1, &a, &b, &c));
    EXPECT_EQ(E_UNEXPECTED, SlotOf<SetFn>(mapping, 5)(mapping, 0, 0));  // not connected
    DWORD value = 9;
    EXPECT_EQ(S_OK, SlotOf<CountFn>(mapping, 6)(mapping, &value));
    EXPECT_EQ(0u, value);
    EXPECT_EQ(E_NOTIMPL, SlotOf<NoArgFn>(mapping, 7)(mapping));
    EXPECT_EQ(S_OK, SlotOf<NoArgFn>(mapping, 8)(mapping));
    static_cast<IUnknown*>(mapping)->Release();
}
