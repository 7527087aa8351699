#pragma once
// The device's text messages: one field of the surface's display line.
#include <windows.h>

#include "GlidedeckProtocol.h"
#include "midi/MidiMsg.h"

// Header, text command and the field's position, exactly the field's width
// of characters (blank-padded, abbreviated when longer), then F7.
inline void ConfigureTextField(CMidiMsg& msg, Glidedeck::DisplayField field)
{
    const auto prefix = Glidedeck::TextPrefix(field.position);
    msg.SetType(CMidiMsg::kSysexText);
    msg.SetSysexPrefix(prefix.data(), static_cast<DWORD>(prefix.size()));
    msg.SetSysexSuffix(Glidedeck::kDisplayTrailer.data(), static_cast<DWORD>(Glidedeck::kDisplayTrailer.size()));
    msg.SetTextLength(field.width);
    msg.SetPadChar(Glidedeck::kDisplayPad);
    msg.SetAbbreviate(TRUE);
}
