#pragma once

#include <windows.h>

// Names of the system's MIDI ports, as shown to users (at most 31 characters).

// Copies the name of input port portIndex into name, which holds at least
// MAXPNAMELEN (32) characters. Raises XMIDIInException when the system cannot
// describe the port.
void GetInPortName(UINT portIndex, char* name);

// Copies the name of output port portIndex into name (at least 32
// characters). Returns false, leaving name unchanged, when the system cannot
// describe the port: a port search simply skips it.
bool GetOutPortName(UINT portIndex, char* name);
