#pragma once
// A fixed number of strips that show consecutive host strips of the current
// container (tracks, buses or mains), from that container's bank offset on:
// whenever the container state or a followed offset state changes, strip k
// is pointed at host strip offset + k of the container's host strip type.
// While a strip is touched (its fader held), the bank refuses changes of the
// states it follows that ask first.
//
// A strip class T offers a constructor (index, surface), Build, SetStrip
// (type, number), IsTouched and EndTouches, as CMixStrip does; strip k has
// index k.
//
// It runs where state changes are applied, which may be two threads at once
// (the flush after MIDI input and the one after a refresh): its lock makes
// reading the states and moving the strips one step, so the strips end where
// the states say whichever change came last. Lock order: docs/architecture.md.
#include <windows.h>

#include <memory>
#include <new>
#include <vector>

#include "common/CritSec.h"
#include "state/ContainerStates.h"
#include "state/MultiStateListener.h"

class CControlSurface;

template <class T>
class CMixStripBank : public CMultiStateListener {
public:
    // Init's flags: which offset states the bank follows.
    static constexpr DWORD kFollowTrackOffset = 1u << 0;
    static constexpr DWORD kFollowMainsOffset = 1u << 1;
    static constexpr DWORD kFollowBusOffset = 1u << 2;
    static constexpr DWORD kFollowAll = 0xFFFFFFFF;

    // Creates no strips until Init.
    CMixStripBank(int stripCount, CControlSurface* surface, WORD group)
        : CMultiStateListener(surface), m_stripCount(stripCount), m_group(group)
    {
    }

    // The strips in list order, then the subscriptions.
    ~CMixStripBank() override
    {
        for (std::unique_ptr<T>& strip : m_strips)
            strip.reset();
    }

    // Creates and builds the strips, then follows the container state and
    // the offset states the flags name; each subscription points the strips
    // at once. E_OUTOFMEMORY when a strip cannot be made; a strip's failed
    // Build is returned as it is (the strips built before stay).
    HRESULT Init(DWORD flags)
    {
        try {
            m_strips.reserve(m_stripCount > 0 ? static_cast<size_t>(m_stripCount) : 0);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        for (int index = 0; index < m_stripCount; ++index) {
            std::unique_ptr<T> strip(new (std::nothrow) T(static_cast<DWORD>(index), GetSurface()));
            if (!strip)
                return E_OUTOFMEMORY;
            const HRESULT built = strip->Build();
            if (FAILED(built))
                return built;
            m_strips.push_back(std::move(strip));  // within the reserved room: cannot throw
        }
        // The container state by its plain id.
        Subscribe(kContainerState);
        if (flags & kFollowTrackOffset)
            Subscribe(GroupState(kTrackBankOffsetState));
        if (flags & kFollowBusOffset)
            Subscribe(GroupState(kBusBankOffsetState));
        if (flags & kFollowMainsOffset)
            Subscribe(GroupState(kMainsBankOffsetState));
        return S_OK;
    }

    // Points every strip at the current container from its bank offset, the
    // state that changed whichever it is: 0; 1 and nothing moved for a
    // container state holding no container; E_UNEXPECTED when a strip
    // refused (the strips after it keep their host strip).
    HRESULT OnStateChange(DWORD, int) override
    {
        CCritSecLock lock(m_repointLock);
        const int container = GetStateValue(GroupState(kContainerState));
        if (!IsContainer(container))
            return S_FALSE;
        const DWORD stripType = HostStripTypeOf(container);
        const int offset = GetStateValue(GroupState(BankOffsetState(static_cast<Container>(container))));
        for (size_t index = 0; index < m_strips.size(); ++index)
            if (FAILED(m_strips[index]->SetStrip(stripType, static_cast<DWORD>(index) + static_cast<DWORD>(offset))))
                return E_UNEXPECTED;
        return S_OK;
    }

    // 0 (refuse) while a strip is touched.
    BOOL CanChange(DWORD) override
    {
        for (std::unique_ptr<T>& strip : m_strips)
            if (strip->IsTouched())
                return FALSE;
        return TRUE;
    }

    // Ends every strip's touches: the connection ends and no release will
    // come, so nothing stays held into the next one.
    void EndTouches()
    {
        for (std::unique_ptr<T>& strip : m_strips)
            strip->EndTouches();
    }

    int GetStripCount() const { return static_cast<int>(m_strips.size()); }
    T* GetStrip(int index) const
    {
        return index >= 0 && index < GetStripCount() ? m_strips[static_cast<size_t>(index)].get() : nullptr;
    }

private:
    DWORD GroupState(WORD index) const { return StateId(m_group, index); }

    std::vector<std::unique_ptr<T>> m_strips;
    const int m_stripCount;
    const WORD m_group;
    // Held from reading the container and offset to the last strip moved.
    CCritSec m_repointLock;
};
