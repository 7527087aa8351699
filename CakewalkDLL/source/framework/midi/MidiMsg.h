#pragma once
// One configured MIDI message of the surface's protocol (a button, a
// controller pair, an LED, a display text). It turns values into the bytes
// sent to the surface, suppressing a repeat of what it sent last; it
// recognises input that the router offers to it and decodes its value; and it
// hands every decoded value to its listeners.
#include <windows.h>

#include <vector>

#include "common/CritSec.h"
#include "midi/DispatchSet.h"
#include "midi/RefileQueue.h"
#include "midi/TaskMemBytes.h"

class CControlSurface;
class CMidiMsgListener;

class CMidiMsg {
public:
    // Message kinds; the number is what SetType takes.
    enum Kind : int {
        kController = 0,            // Bc cc vv
        kControllerNumber = 1,      // Bc vv dd: the controller number carries the value
        kPrefixedController = 2,    // Bc pc pv, then Bc cc vv
        kController14MsbFirst = 3,  // Bc c1 msb, Bc c2 lsb
        kController14LsbFirst = 4,  // Bc c1 lsb, Bc c2 msb
        kNrpn = 5,
        kRpn = 6,
        kSysex7 = 7,            // prefix, vv, suffix
        kSysex14MsbFirst = 8,   // prefix, msb, lsb, suffix
        kSysex14LsbFirst = 9,   // prefix, lsb, msb, suffix
        kSysexText = 10,        // prefix, text, suffix
        kPitchBend = 11,        // Ec lsb msb
        kNote = 12,             // 9c nn vv
        kChannelPressure = 13,  // Dc vv
        kPolyPressure = 14,     // Ac nn vv
    };

    explicit CMidiMsg(CControlSurface* owner);
    virtual ~CMidiMsg();
    CMidiMsg(const CMidiMsg&) = delete;
    CMidiMsg& operator=(const CMidiMsg&) = delete;

    // Configuration, normally done once while the device declares itself.
    HRESULT SetType(int kind);
    HRESULT SetController(WORD controller);
    HRESULT SetLsbController(WORD controller);  // the second controller of a pair
    HRESULT SetDataByte(WORD dataByte);         // the fixed data byte of kControllerNumber
    HRESULT SetPrefixValue(WORD value);
    HRESULT SetPrefixController(WORD controller);
    HRESULT SetNote(WORD note);
    HRESULT SetNrpnNumber(WORD number);
    HRESULT SetRpnNumber(WORD number);
    HRESULT SetChannel(WORD channel);
    HRESULT SetPort(WORD port);
    HRESULT SetTextLength(DWORD length);
    HRESULT SetReservedTail(DWORD tail);
    HRESULT SetPadChar(BYTE pad);
    HRESULT SetAbbreviate(BOOL on);
    HRESULT SetSuppressDuplicates(BOOL on);
    // E_POINTER for null bytes; S_FALSE (and no copy) for length 0.
    HRESULT SetSysexPrefix(const BYTE* bytes, DWORD length);
    HRESULT SetSysexSuffix(const BYTE* bytes, DWORD length);

    int GetType() const { return m_kind; }
    WORD GetController() const { return m_controller; }
    WORD GetLsbController() const { return m_secondController; }
    WORD GetDataByte() const { return m_dataByte; }
    WORD GetPrefixValue() const { return m_prefixValue; }
    WORD GetPrefixController() const { return m_prefixController; }
    WORD GetNote() const { return m_note; }
    WORD GetNrpnNumber() const { return m_nrpnNumber; }
    WORD GetRpnNumber() const { return m_rpnNumber; }
    WORD GetChannel() const { return m_channel; }
    WORD GetPort() const { return m_port; }
    DWORD GetTextLength() const { return m_textLength; }
    DWORD GetReservedTail() const { return m_reservedTail; }
    BYTE GetPadChar() const { return m_padChar; }
    BOOL GetAbbreviate() const { return m_abbreviate; }
    BOOL GetSuppressDuplicates() const { return m_suppressDuplicates; }
    std::vector<BYTE> GetSysexPrefix() const;
    std::vector<BYTE> GetSysexSuffix() const;
    DWORD GetMaxValue() const { return m_maxValue; }
    DWORD GetValue() const { return m_value; }  // the last decoded input value

    bool IsShortType() const;
    int GetPartCount() const;  // short messages one value is sent as; 0 for SysEx kinds
    // Part `part` of the value as a short message word (status, data 1 << 8, data 2 << 16).
    DWORD MakeShortMsg(DWORD value, int part) const;

    // Output. Results of the host's MIDI output are not looked at for short
    // kinds; SysEx kinds return the host's result, or S_OK when suppressed.
    HRESULT SendValue(DWORD value);
    HRESULT SendFloat(float position);  // 0..1 of the maximum value, rounded
    HRESULT SendText(DWORD length, const char* text);
    // Prefix, payload, suffix; every payload byte goes out 7-bit
    // (midi/SevenBitText.h), so a text can never end the message early.
    HRESULT SendLongPayload(DWORD length, const BYTE* payload);
    void ResetLastSent();

    // Input offered by the router under its dispatch lock; `id` identifies
    // one input, so that a message offered the same input more than once
    // notifies only once.
    void OnShortMsg(DWORD id, DWORD message);
    void OnLongMsg(DWORD id, DWORD length, const BYTE* bytes);
    void OnParamNumber(DWORD id, int kind, DWORD number, DWORD channel, DWORD value, DWORD port);
    // Tells every listener, in address order, as if over a copy of the set
    // taken first: a listener removed meanwhile is not told, one added
    // meanwhile not before the next input. Under the router's dispatch lock.
    void NotifyListeners();

    HRESULT AddListener(CMidiMsgListener* listener);
    HRESULT RemoveListener(CMidiMsgListener* listener);

    // The router's: this message's place in its queue of messages to file
    // again, which a setter of a key field joins (RefileQueue.h).
    CRefileLink& GetRefileLink() { return m_refileLink; }

private:
    bool DecodeShortMsg(DWORD message, DWORD* value);
    HRESULT SendAssembled(DWORD total, BYTE* bytes);
    // Under m_lock, after the kind, the framing or the text length changed:
    // a SysEx kind whose messages all have one size keeps a block of that
    // size for the last message sent, so that no send allocates it.
    void KeepRoomForLastSent();

    int m_kind = kController;
    WORD m_controller = 0;
    WORD m_secondController = 0;
    WORD m_dataByte = 0;
    WORD m_prefixValue = 0;
    WORD m_prefixController = 0;
    TaskMemBytes m_sysexPrefix;
    TaskMemBytes m_sysexSuffix;
    DWORD m_textLength = 0;
    DWORD m_reservedTail = 0;
    BYTE m_padChar = ' ';
    BOOL m_abbreviate = TRUE;
    WORD m_nrpnNumber = 0;
    WORD m_rpnNumber = 0;
    WORD m_note = 0;
    WORD m_channel = 0;
    WORD m_port = 0;
    // Changed under the router's dispatch lock and this message's lock;
    // input walks it under the dispatch lock alone.
    CDispatchSet<CMidiMsgListener> m_listeners;
    DWORD m_maxValue = 127;

    // Input state. Input reaches a message only through the router, which
    // offers it under its dispatch lock, so these need no lock of their own.
    DWORD m_value = 0;
    DWORD m_lastRawMsg = 0;
    bool m_hasLastRawMsg = false;
    DWORD m_lastInputId = static_cast<DWORD>(-1);

    // Sending state: one send through this message at a time, so that the
    // parts of a pair never interleave with another thread's and the
    // last-sent memory matches what went out last. The send buffer holds
    // the longest message the surface takes, the display's whole line (50
    // bytes); a longer one takes a block of its own.
    static constexpr DWORD kSendBufferSize = 64;
    BYTE m_sendBuffer[kSendBufferSize] = {};
    TaskMemBytes m_lastLongSent;  // empty: nothing held (length -1)
    DWORD m_lastShortSent = static_cast<DWORD>(-1);
    BOOL m_suppressDuplicates = TRUE;

    CControlSurface* m_pOwner;
    CRefileLink m_refileLink;
    // Guards the sending state, the SysEx framing and, with the router's
    // dispatch lock, the listener set. Lock order: docs/architecture.md.
    mutable CCritSec m_lock;
};
