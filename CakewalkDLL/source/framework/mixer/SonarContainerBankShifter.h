#pragma once
// A numbered state whose range follows the host's mixer: a bank offset or a
// selection among the strips of one container (tracks, buses or mains), among
// the inserts of the selected strip, or among the parameters of the selected
// insert. Its maximum is asked from the host whenever it is needed, so the
// value never points past the last strip, insert or parameter. A change is
// announced to the host. It follows the container state of its group: a
// container change re-applies its value, clamping it to the new container's
// range, and on every second ordinary host refresh the bank offset of the
// current container re-checks its range. A re-application never replaces or
// undoes a change of the state made before the flush that applies it.
#include <windows.h>

#include "host/HostNotifyListener.h"
#include "state/StateShifter.h"

struct IHostMixer;

class CSonarContainerBankShifter : public CStateShifter, public CHostNotifyListener {
public:
    // What the state's index (the low 16 bits of its id) ranges over.
    enum Index : WORD {
        kTrackBankOffset = 2,
        kSelectedTrack = 3,
        kBusBankOffset = 4,
        kSelectedBus = 5,
        kMainsBankOffset = 6,
        kSelectedMains = 7,
        kInsertBankOffset = 8,
        kSelectedInsert = 9,
        kInsertParamBankOffset = 10,
        kSelectedInsertParam = 11,
    };
    // A container group of kSameGroup follows the state's own group.
    static constexpr WORD kSameGroup = 0xFFFF;

    // Registers the state, then follows the container state of its group,
    // which must exist: its current value is reported at once and records a
    // re-application of this state.
    CSonarContainerBankShifter(CControlSurface* surface, WORD index, DWORD bankSize, int initial, WORD group,
                               WORD containerGroup, BOOL acrossAllStrips);
    ~CSonarContainerBankShifter() override;

    // While the state manager loads: stores the value as it is (S_FALSE).
    // Otherwise announces a requested change to the host, clamps the value to
    // [0, GetMax()] by the state's rule and tells the surface's focus.
    HRESULT SetValue(int value) override;
    // From the host's counts, asked again on every call; below 0 without the
    // host mixer.
    int GetMax() override;
    int GetMin() override { return 0; }
    // The container state's changes re-apply this state.
    HRESULT OnStateChange(DWORD stateId, int value) override;
    // Every second ordinary refresh: the current container's bank offset
    // re-applies itself.
    HRESULT RefreshFromHost(DWORD flags, DWORD cookie) override;

    using CStateShifter::GetSurface;

private:
    // Tells the host's refresh interface that the bank moved, unless value is
    // the current one and the announcement is not forced.
    void AnnounceBankChange(int value, bool forced);
    // Records that the next flush re-applies this state's value, the one it
    // holds then; a change of it recorded already is kept instead, and is
    // clamped by the same flush.
    void RecordReapplication();
    bool IsLoading() const;
    // The number of strips, inserts or parameters this state ranges over.
    int CountFromHost(IHostMixer* mixer);

    const DWORD m_bankSize;
    const WORD m_group;
    const WORD m_containerGroup;
    const BOOL m_acrossAllStrips;
};
