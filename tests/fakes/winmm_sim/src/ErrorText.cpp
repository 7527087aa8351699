// midiInGetErrorText and midiOutGetErrorText: the system's texts for its
// result codes, the same for input and output.

#include "SimState.h"

namespace winmm_sim {
namespace detail {
namespace {

// Gives the English text for a result code, as the four exported functions at the end return it.
// Each of them passes its own Call value and buffer to CopyText, which checks for a scripted
// failure, then the arguments, then asks TextOf and copies what fits. TextOf returns null for a
// code it does not list, and CopyText turns that into MMSYSERR_BADERRNUM.
const char* TextOf(MMRESULT code)
{
    switch (code) {
    case MMSYSERR_NOERROR: return "The specified command was carried out.";
    case MMSYSERR_ERROR: return "Undefined external error.";
    case MMSYSERR_BADDEVICEID: return "A device ID has been used that is out of range for your system.";
    case MMSYSERR_NOTENABLED: return "The driver was not enabled.";
    case MMSYSERR_ALLOCATED:
        return "The specified device is already in use. Wait until it is free, and then try again.";
    case MMSYSERR_INVALHANDLE: return "The specified device handle is invalid.";
    case MMSYSERR_NODRIVER: return "There is no driver installed on your system!";
    case MMSYSERR_NOMEM:
        return "Not enough memory available for this task. Quit one or more applications to increase available "
               "memory, and then try again.";
    case MMSYSERR_NOTSUPPORTED:
        return "This function is not supported. Use the Capabilities function to determine which functions and "
               "messages the driver supports.";
    case MMSYSERR_BADERRNUM: return "An error number was specified that is not defined in the system.";
    case MMSYSERR_INVALFLAG: return "An invalid flag was passed to a system function.";
    case MMSYSERR_INVALPARAM: return "An invalid parameter was passed to a system function.";
    case MIDIERR_UNPREPARED:
        return "The MIDI header was not prepared. Use the Prepare function to prepare the header, and then try "
               "again.";
    case MIDIERR_STILLPLAYING:
        return "Cannot perform this operation while media data is still playing. Reset the device, or wait until "
               "the data is finished playing.";
    case MIDIERR_NOMAP:
        return "A MIDI map was not found. There may be a problem with the driver, or the MIDIMAP.CFG file may be "
               "corrupt or missing.";
    case MIDIERR_NOTREADY:
        return "The port is transmitting data to the device. Wait until the data has been transmitted, and then "
               "try again.";
    case MIDIERR_NODEVICE:
        return "The current MIDI Mapper setup refers to a MIDI device that is not installed on the system.";
    case MIDIERR_INVALIDSETUP:
        return "The current MIDI setup is damaged. Copy the original MIDIMAP.CFG file to the Windows SYSTEM "
               "directory, and then try again.";
    default: return nullptr;
    }
}

// No buffer is an error; an empty one is left alone; an unknown code leaves
// the buffer unchanged; a long text is cut to fit, terminated.
template <typename Char>
MMRESULT CopyText(Call call, MMRESULT code, Char* text, UINT size)
{
    // A failure set for the call comes before the argument checks, so it is returned even for a
    // null buffer.
    if (const MMRESULT failure = BeginCall(call)) {
        return failure;
    }
    if (text == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    // Tested before the code is looked up, so an unknown code with size 0 still succeeds. It also
    // protects the terminator below, which needs room for one character.
    if (size == 0) {
        return MMSYSERR_NOERROR;
    }
    const char* found = TextOf(code);
    // Returning here, before the first write, is what keeps the caller's buffer as it was.
    if (found == nullptr) {
        return MMSYSERR_BADERRNUM;
    }
    UINT i = 0;
    // The bound keeps one place for the terminator: size 5 copies the four characters "The " and
    // ends at index 4, and size 1 stores the terminator alone. Size counts characters, not bytes,
    // also for the wide form.
    for (; found[i] != '\0' && i + 1 < size; ++i) {
        // The texts are plain ASCII, so widening each character by a cast gives the right wide
        // text.
        text[i] = static_cast<Char>(found[i]);
    }
    text[i] = 0;
    return MMSYSERR_NOERROR;
}

}  // namespace
}  // namespace detail
}  // namespace winmm_sim

using winmm_sim::Call;
using winmm_sim::detail::CopyText;

MMRESULT WINAPI midiInGetErrorTextA(MMRESULT mmrError, LPSTR pszText, UINT cchText)
{
    // The narrow and wide forms pass the same Call value, so a failure or hook set for
    // InGetErrorText applies to both.
    return CopyText(Call::InGetErrorText, mmrError, pszText, cchText);
}

MMRESULT WINAPI midiInGetErrorTextW(MMRESULT mmrError, LPWSTR pszText, UINT cchText)
{
    // The buffer's type selects the wide CopyText; the text itself comes from the same table.
    return CopyText(Call::InGetErrorText, mmrError, pszText, cchText);
}

MMRESULT WINAPI midiOutGetErrorTextA(MMRESULT mmrError, LPSTR pszText, UINT cchText)
{
    // Output has its own Call value, so its failures are scripted apart from those of input.
    return CopyText(Call::OutGetErrorText, mmrError, pszText, cchText);
}

MMRESULT WINAPI midiOutGetErrorTextW(MMRESULT mmrError, LPWSTR pszText, UINT cchText)
{
    return CopyText(Call::OutGetErrorText, mmrError, pszText, cchText);
}
