#pragma once

#include "XMIDIReceiver.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// Records what an input port delivers, from whichever thread delivers it.
// Short messages are recorded as the input callback splits them, before any
// dispatch by kind.
class RecordingReceiver : public XMIDIReceiver {
public:
    struct Short {
        BYTE kind, channel, data1, data2;
        DWORD time;
        bool operator==(const Short& o) const
        {
            return kind == o.kind && channel == o.channel && data1 == o.data1 && data2 == o.data2 && time == o.time;
        }
    };
    struct Error {
        DWORD message, time;
        bool operator==(const Error& o) const { return message == o.message && time == o.time; }
    };

    void OnShortMessage(BYTE kind, BYTE channel, BYTE data1, BYTE data2, DWORD time) override;
    void OnError(DWORD message, DWORD time) override;
    void OnLongError(const BYTE* data, DWORD length, DWORD time) override;
    void OnSysEx(const BYTE* data, DWORD length) override;

    std::vector<Short> ShortMessages() const;
    std::vector<Error> Errors() const;
    std::vector<std::vector<BYTE>> SysExChunks() const;
    std::vector<std::vector<BYTE>> LongErrors() const;
    std::vector<DWORD> LongErrorTimes() const;
    // Waits (at most timeoutMs) until count SysEx chunks have arrived.
    bool WaitForSysExChunks(std::size_t count, DWORD timeoutMs) const;

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<Short> m_short;
    std::vector<Error> m_errors;
    std::vector<std::vector<BYTE>> m_sysEx;
    std::vector<std::vector<BYTE>> m_longErrors;
    std::vector<DWORD> m_longErrorTimes;
};

std::ostream& operator<<(std::ostream& out, const RecordingReceiver::Short& message);
std::ostream& operator<<(std::ostream& out, const RecordingReceiver::Error& error);

// The bytes F0, then payload bytes counting up from 0 (kept below 80), then
// F7: a SysEx message of exactly `length` bytes.
std::vector<BYTE> MakeSysEx(std::size_t length);
