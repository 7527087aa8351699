#pragma once
// Assembles NRPN and RPN parameter changes from a stream of controller
// messages (99/98 and 101/100 select, 6/38 data entry, 96/97 increment and
// decrement), separately for each of 64 ports times 16 channels, and reports
// each completed change through OnParamComplete.
//
// Not thread-safe by itself: the owner serialises OnControlChange (the input
// router calls it under its dispatch lock).
#include <windows.h>

class CNrpnContext {
public:
    enum ParamKind { kNoParam = 0, kNrpnParam = 1, kRpnParam = 2 };
    static constexpr DWORD kPortCount = 64;
    static constexpr DWORD kChannelCount = 16;

    CNrpnContext() = default;
    CNrpnContext(const CNrpnContext&) = delete;
    CNrpnContext& operator=(const CNrpnContext&) = delete;

    // One controller message (Bc cc vv) received on `port`; other messages
    // and ports of 64 or more are ignored.
    void OnControlChange(DWORD message, DWORD port);

    // A completed change: kind 1 NRPN, 2 RPN; number and value are 14 bits.
    virtual void OnParamComplete(int kind, DWORD number, DWORD channel, DWORD value, DWORD port) = 0;

protected:
    ~CNrpnContext() = default;

private:
    struct Slot {
        DWORD mode = kNoParam;
        DWORD numberMsb = 0;
        DWORD numberLsb = 0;
        DWORD valueMsb = 0;
        DWORD valueLsb = 0;
        DWORD complete = 0;
    };

    Slot m_slots[kPortCount * kChannelCount];
};
