#pragma once
// Bytes of a system-exclusive payload. Between F0 and its F7 every byte must
// be below 80: a higher one ends the message (F7), starts another, or reaches
// the surface as a real-time message (F8 clock, FC stop, FF system reset).
// Host texts come in Windows-1252, so its accented letters become their base
// letter (E9 e-acute to e, DC U-umlaut to U, DF sharp s to s), a few marks
// their plain look-alike (typographic quotes, dashes, the no-break space),
// and every other byte from 80 up a question mark. Bytes below 80 stay as
// they are. One byte in, one byte out: a text field keeps its width.
#include <cstddef>

char SevenBitChar(char c);

// Copies length bytes, each made 7-bit; the two ranges may be the same.
void CopySevenBit(unsigned char* destination, const unsigned char* source, size_t length);
