#pragma once
// The device's text messages: one field of the surface's display line.
#include <windows.h>

#include "GlidedeckProtocol.h"
#include "midi/MidiMsg.h"

// A display message: the prefix, exactly width characters (blank-padded),
// then F7.
template <typename Prefix>
inline void ConfigureDisplayText(CMidiMsg& msg, const Prefix& prefix, DWORD width)
{
    msg.SetType(CMidiMsg::kSysexText);
    msg.SetSysexPrefix(prefix.data(), static_cast<DWORD>(prefix.size()));
    msg.SetSysexSuffix(Glidedeck::kDisplayTrailer.data(), static_cast<DWORD>(Glidedeck::kDisplayTrailer.size()));
    msg.SetTextLength(width);
    msg.SetPadChar(Glidedeck::kDisplayPad);
}

// Header, text command and the field's position, exactly the field's width
// of characters (blank-padded, abbreviated when longer), then F7.
inline void ConfigureTextField(CMidiMsg& msg, Glidedeck::DisplayField field)
{
    ConfigureDisplayText(msg, Glidedeck::TextPrefix(field.position), field.width);
    msg.SetAbbreviate(TRUE);
}
