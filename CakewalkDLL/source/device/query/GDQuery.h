#pragma once
// A modal eight-way chooser on the surface. While the active-query state
// holds its id, a query writes the labels of up to eight choices as one
// 40-character display line, lights one indicator per position and waits for
// a press on one of the eight position buttons, which carries out the choice
// and closes the query. More than eight choices are paged one item at a time
// through the first and the last position.
//
// The base owns the messages, the paging, the activation and the presses; a
// query supplies its choices (count, labels, states), what a choice does and
// what to do when it is shown or hidden.
//
// Presses arrive on the host's MIDI input thread; state changes wherever the
// states they follow are applied. One draw of the line and its LEDs, and the
// indicators a query sends when it is shown or hidden, are made whole under
// the draw lock, which the device surface's queries share with its container
// picker (they draw on the same position LEDs): two threads never leave the
// surface with the labels of one page and the LEDs of another, nor with the
// LEDs of two draws mixed.
#include <windows.h>

#include <atomic>

#include "common/CritSec.h"
#include "midi/MidiMsg.h"
#include "midi/MidiMsgListener.h"
#include "state/MultiStateListener.h"

class CControlSurface;

class CGDQuery : public CMultiStateListener, public CMidiMsgListener {
public:
    // What GetChoiceState answers.
    enum ChoiceState : int { kChoiceCurrent = 0, kChoiceUnavailable = 1, kChoiceAvailable = 2 };
    // Characters of one label; eight labels make the display line.
    static constexpr int kLabelWidth = 5;
    static constexpr int kPositions = 8;
    // The label of a blank position.
    static constexpr char kBlankLabel[kLabelWidth + 1] = "     ";

    // Configures the messages, listens to the position buttons and the exit
    // key, and follows the active-query state, whose current value is told at
    // once (with no query shown: the zone 9 indicator goes dark). The draw
    // lock is the position LEDs' (see above) and must outlive the query.
    CGDQuery(DWORD queryId, CControlSurface* surface, CCritSec& drawLock);
    ~CGDQuery() override;

    // ---- Following the active-query state (and whatever a query adds) ----------
    // Tells the query whether it is shown and draws it while it is; the
    // arguments are not read: the active-query state is.
    HRESULT OnStateChange(DWORD stateId, int value) override;

    // ---- What a query supplies --------------------------------------------------
    // Writes the item's label: exactly kLabelWidth characters, no terminator.
    virtual void GetChoiceLabel(int item, char* label) = 0;
    virtual int GetChoiceState(int item) = 0;
    virtual int GetChoiceCount() = 0;
    // Carries out the item's choice; the result is not used.
    virtual HRESULT SelectChoice(int item) = 0;
    // Told on every change of a followed state whether this query is shown.
    virtual HRESULT OnQueryActive(BOOL active);
    // The active query after the exit key, and after a choice at a position.
    virtual int GetQueryAfterExit();
    virtual int GetQueryAfterChoice(int position);

    // ---- Presses ----------------------------------------------------------------
    // A position button or the exit key: 0 when taken or ignored, S_FALSE for a
    // position beyond the eighth, an unavailable choice, or the exit key while
    // the zone shift is held (the active-query state's own transition takes it).
    HRESULT OnMsgValue(CMidiMsg* msg, int value) override;
    int GetValueType() override { return kIntValue; }

    // ---- The line ---------------------------------------------------------------
    // Sends the eight position LEDs and the line (always, even unchanged), then
    // lights the query indicator.
    void ShowChoices();
    void ShowQueryIndicator(BOOL shown);

    DWORD GetFirstItem() const { return m_firstItem.load(); }
    void PageBack();
    void PageForward();
    bool HasPreviousPage();
    bool HasNextPage();
    static const char* GetPreviousPageLabel() { return "<<   "; }
    static const char* GetNextPageLabel() { return "   >>"; }

protected:
    // The indicator messages a query may show its own indicator on.
    CMidiMsg& GetQueryZoneIndicator() { return m_queryZoneIndicatorMsg; }
    CMidiMsg& GetShiftZoneIndicator() { return m_shiftZoneIndicatorMsg; }
    // For the queries that stop the transport's MIDI actions while they are
    // shown: off while this one is shown; on again only once no such query is.
    void HoldTransportWhileShown(BOOL active);

private:
    // The draw itself, under the draw lock.
    void DrawChoices();
    HRESULT OnPositionPress(DWORD value);
    HRESULT OnExitKey(DWORD value);

    CMidiMsg m_positionInputMsg;       // B0 0F p, B0 2F v
    CMidiMsg m_positionLedMsg;         // B0 0C p, B0 2C v
    CMidiMsg m_queryZoneIndicatorMsg;  // B0 0C 09, B0 2C v
    CMidiMsg m_shiftZoneIndicatorMsg;  // B0 0C 08, B0 2C v
    CMidiMsg m_exitMsg;                // B0 0F 09, B0 2F v
    CMidiMsg m_textMsg;                // the whole display line
    const DWORD m_queryId;
    // The item at position 0; written by paging on the input thread, read by
    // draws on any thread.
    std::atomic<DWORD> m_firstItem{0};
    // Set while the base is under construction: its subscription tells the
    // state's value before the query can answer for its choices.
    std::atomic<bool> m_constructing{true};
    CCritSec& m_drawLock;
};
