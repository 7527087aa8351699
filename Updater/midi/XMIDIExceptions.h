#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <exception>
#include <new>

// Failures of the MIDI ports. The system's errors carry the system's own text
// for the result code; the rest carry a fixed text.

// A failed input-port call, with the text midiInGetErrorText gives for it.
class XMIDIInException : public std::exception {
public:
    explicit XMIDIInException(MMRESULT result);
    const char* what() const noexcept override;

private:
    char m_text[128];
};

// A failed output-port call, with the text midiOutGetErrorText gives for it.
class XMIDIOutException : public std::exception {
public:
    explicit XMIDIOutException(MMRESULT result);
    const char* what() const noexcept override;

private:
    char m_text[128];
};

class XMIDIInEventFailure : public std::exception {
public:
    const char* what() const noexcept override;
};

class XMIDIOutEventFailure : public std::exception {
public:
    const char* what() const noexcept override;
};

class XMIDIInMemFailure : public std::bad_alloc {
public:
    const char* what() const noexcept override;
};

class XMIDIOutMemFailure : public std::bad_alloc {
public:
    const char* what() const noexcept override;
};
