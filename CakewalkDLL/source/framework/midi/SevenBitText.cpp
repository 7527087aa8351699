#include "midi/SevenBitText.h"

namespace {

const unsigned char kFirstHighByte = 0x80;

// What each Windows-1252 byte from 80 to FF becomes, sixteen to a row.
const char kHighBytes[] =
    "??,f\".??^?S<O?Z?"   // 80: low quote, f-hook, low double quote, ellipsis, S-caron, OE, Z-caron
    "?''\"\"?--~?s>o?zY"  // 90: quotes, en and em dash, tilde, s-caron, oe, z-caron, Y-diaeresis
    " ?????????a<?-??"    // A0: no-break space, feminine ordinal, guillemet, soft hyphen
    "??23?u?.?1o>????"    // B0: superscript digits, micro, middle dot, masculine ordinal
    "AAAAAAACEEEEIIII"    // C0: A-grave to I-diaeresis
    "DNOOOOO?OUUUUYTs"    // D0: Eth, N-tilde, O-grave to O-diaeresis, times, O-slash, U-grave to sharp s
    "aaaaaaaceeeeiiii"    // E0: a-grave to i-diaeresis
    "dnooooo?ouuuuyty";   // F0: eth, n-tilde, o-grave to o-diaeresis, divide, o-slash, u-grave to y-diaeresis
static_assert(sizeof(kHighBytes) == 128 + 1, "one stand-in for each byte from 80 to FF");

}  // namespace

char SevenBitChar(char c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte < kFirstHighByte ? c : kHighBytes[byte - kFirstHighByte];
}

void CopySevenBit(unsigned char* destination, const unsigned char* source, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        destination[i] = static_cast<unsigned char>(SevenBitChar(static_cast<char>(source[i])));
}
