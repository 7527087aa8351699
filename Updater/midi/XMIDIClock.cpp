/*
 * Gives the bounded waits real time, taken from the steady clock so that setting the system time
 * does not disturb them.
 */
#include "XMIDIClock.h"

#include <chrono>

namespace {

class SystemClock final : public XMIDIClock {
public:
    DWORD Milliseconds() override
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        // The count wraps at 32 bits, after about 49.7 days; unsigned differences stay right
        // across the wrap: 0x10 - 0xFFFFFFF0 = 0x20.
        return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }

    void Sleep(DWORD milliseconds) override { ::Sleep(milliseconds); }

    bool WaitForSignal(HANDLE signal, DWORD timeoutMs) override
    {
        return WaitForSingleObject(signal, timeoutMs) == WAIT_OBJECT_0;
    }
};

}  // namespace

XMIDIClock& XMIDISystemClock()
{
    static SystemClock clock;
    return clock;
}
