#pragma once

#include "winmm_sim/Simulation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Base of the tests that run on the simulated MIDI system: a fresh system
// for every test, and no misuse of it and no header left prepared at the end.
// Ports and devices of a test are its locals, gone before TearDown.
class SimulatedMidiTest : public ::testing::Test {
protected:
    explicit SimulatedMidiTest(winmm_sim::Delivery delivery = winmm_sim::Delivery::Synchronous) : m_delivery(delivery)
    {
    }

    void SetUp() override { winmm_sim::Reset(m_delivery); }

    void TearDown() override
    {
        EXPECT_THAT(winmm_sim::Violations(), ::testing::IsEmpty());
        EXPECT_EQ(winmm_sim::PreparedHeaders(), 0u);
        winmm_sim::Reset();
    }

    // The calls of the given kinds made since mark (a count of Calls()).
    static std::vector<winmm_sim::Call> CallsSince(std::size_t mark, const std::vector<winmm_sim::Call>& kinds)
    {
        std::vector<winmm_sim::Call> result;
        const auto calls = winmm_sim::Calls();
        for (std::size_t i = mark; i < calls.size(); ++i) {
            for (winmm_sim::Call kind : kinds) {
                if (calls[i].call == kind) {
                    result.push_back(kind);
                }
            }
        }
        return result;
    }

    static std::size_t CallMark() { return winmm_sim::Calls().size(); }

private:
    winmm_sim::Delivery m_delivery;
};

namespace winmm_sim {
inline void PrintTo(Call call, std::ostream* out) { *out << CallName(call); }
}  // namespace winmm_sim
