/*
 * Turns MIDI port failures into exception texts. The system's text for a result code is fetched
 * once, in the constructor, into the object's own array, so what() only returns a pointer and
 * cannot fail; the other types return literals.
 */
#include "XMIDIExceptions.h"

XMIDIInException::XMIDIInException(MMRESULT result) : m_text()
{
    // An unknown code leaves the text empty rather than undefined.
    midiInGetErrorTextA(result, m_text, sizeof m_text);
    // Ends the text even if the system fills the whole array.
    m_text[sizeof m_text - 1] = '\0';
}

const char* XMIDIInException::what() const noexcept { return m_text; }

XMIDIOutException::XMIDIOutException(MMRESULT result) : m_text()
{
    midiOutGetErrorTextA(result, m_text, sizeof m_text);
    m_text[sizeof m_text - 1] = '\0';
}

const char* XMIDIOutException::what() const noexcept { return m_text; }

const char* XMIDIInEventFailure::what() const noexcept
{
    return "Unable to create a signalling event for XMIDIInDevice object.";
}

const char* XMIDIOutEventFailure::what() const noexcept
{
    return "Unable to create a signalling event for XMIDIOutDevice object.";
}

const char* XMIDIInMemFailure::what() const noexcept
{
    return "Memory allocation within a XMIDIInDevice object failed.";
}

const char* XMIDIOutMemFailure::what() const noexcept
{
    return "Memory allocation within a XMIDIOutDevice object failed.";
}
