#pragma once
// Shared pieces of the numbered-state tests: a fixture that owns states on a
// freshly created surface, and listeners that record what they are told.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "state/MultiStateListener.h"
#include "state/StateListener.h"
#include "state/StateMgr.h"
#include "state/StateShifter.h"
#include "SurfaceFixture.h"

// Records every value it is told; CanChange answers `allow`.
class RecordingStateListener : public CStateListener {
public:
    RecordingStateListener(CControlSurface* surface, CStateShifter* state) : CStateListener(surface, state) {}
    RecordingStateListener(CControlSurface* surface, DWORD id) : CStateListener(surface, id) {}

    HRESULT OnStateChange(int value) override
    {
        told.push_back(value);
        return S_OK;
    }
    BOOL CanChange() override
    {
        ++asked;
        return allow;
    }

    std::vector<int> told;
    int asked = 0;
    BOOL allow = TRUE;
};

// Records (id, value) pairs; CanChange answers `allow`.
class RecordingMultiListener : public CMultiStateListener {
public:
    explicit RecordingMultiListener(CControlSurface* surface) : CMultiStateListener(surface) {}

    HRESULT OnStateChange(DWORD id, int value) override
    {
        told.emplace_back(id, value);
        return S_OK;
    }
    BOOL CanChange(DWORD) override { return allow; }

    std::vector<std::pair<DWORD, int>> told;
    BOOL allow = TRUE;
};

class StateFixture : public SurfaceFixture {
protected:
    void TearDown() override
    {
        // States go before their surface and its state manager.
        listeners.clear();
        states.clear();
        SurfaceFixture::TearDown();
    }

    CStateMgr& Mgr() { return *impl->GetStateMgr(); }

    CStateShifter& MakeState(DWORD id, int initial, int min = 0, int max = 100)
    {
        states.emplace_back(new CStateShifter(impl, id, initial));
        states.back()->SetMin(min);
        states.back()->SetMax(max);
        return *states.back();
    }

    RecordingStateListener& Listen(CStateShifter& state)
    {
        listeners.emplace_back(new RecordingStateListener(impl, &state));
        return *listeners.back();
    }

    std::vector<std::unique_ptr<CStateShifter>> states;
    std::vector<std::unique_ptr<RecordingStateListener>> listeners;
};
