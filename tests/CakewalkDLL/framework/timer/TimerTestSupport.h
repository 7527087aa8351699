#pragma once
// Timer clients for the timer tests: they count their firings and can run an
// action on the timer thread.
#include <atomic>
#include <functional>

#include "timer/TimerClient.h"

class CountingClient : public CTimerClient {
public:
    explicit CountingClient(BOOL oneShot = FALSE) { SetOneShot(oneShot); }

    void OnTimer() override
    {
        ++fired;
        if (action)
            action();
    }

    std::atomic<int> fired{0};
    std::function<void()> action;
};
