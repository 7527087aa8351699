#include "midi/Abbreviate.h"

#include <cstring>

#include "midi/SevenBitText.h"

namespace {

// Plain ASCII classification, independent of the C locale and of the sign of char.
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsAsciiLetter(char c) { return IsAsciiLower(c) || (c >= 'A' && c <= 'Z'); }
bool IsAsciiAlnum(char c) { return IsAsciiDigit(c) || IsAsciiLetter(c); }

}  // namespace

bool IsConsonant(char c)
{
    return c != '\0' && std::strchr("BCDFGHJKLMNPQRSTVWXYZbcdfghjklmnpqrstvwxyz", c) != nullptr;
}

bool IsVowel(char c) { return c != '\0' && std::strchr("AEIOUaeiou", c) != nullptr; }

int CharClass(char c, char previous)
{
    if (IsAsciiDigit(c))
        return kAbbrevDigit;
    if (IsAsciiLetter(c) && !IsAsciiAlnum(previous))
        return kAbbrevInitial;
    if (IsConsonant(c))
        return kAbbrevConsonant;
    if (IsVowel(c))
        return kAbbrevVowel;
    return kAbbrevOther;
}

char CapitalizeInitial(char c, char previous)
{
    if (IsAsciiLower(c) && !IsAsciiAlnum(previous))
        return static_cast<char>(c - 'a' + 'A');
    return c;
}

void Abbreviate(const char* source, int length, char* destination, int width, char pad)
{
    if (destination == nullptr || width <= 0)
        return;
    if (source == nullptr || length < 0)
        length = 0;

    if (length <= width) {
        // Padded copy; like a bounded string copy, a NUL inside the source
        // ends the text and NULs fill the rest of its length.
        std::memset(destination, pad, static_cast<size_t>(width));
        int copied = 0;
        for (; copied < length && source[copied] != '\0'; ++copied)
            destination[copied] = SevenBitChar(source[copied]);
        std::memset(destination + copied, '\0', static_cast<size_t>(length - copied));
        return;
    }

    int counts[kAbbrevDigit + 1] = {};
    char previous = '\0';
    for (int i = 0; i < length; ++i) {
        const char c = SevenBitChar(source[i]);
        ++counts[CharClass(c, previous)];
        previous = c;
    }

    // The threshold class is the most informative one that no longer fits
    // whole; room is what is left of the width for its first characters.
    int room = width;
    int threshold = kAbbrevOther;
    for (int cls = kAbbrevDigit; cls >= kAbbrevOther; --cls) {
        if (counts[cls] > room) {
            threshold = cls;
            break;
        }
        room -= counts[cls];
    }

    int written = 0;
    previous = '\0';
    for (int i = 0; i < length && written < width; ++i) {
        const char c = SevenBitChar(source[i]);
        const int cls = CharClass(c, previous);
        bool keep = cls > threshold;
        if (cls == threshold && room > 0) {
            keep = true;
            --room;
        }
        if (keep)
            destination[written++] = CapitalizeInitial(c, previous);
        previous = c;
    }
}
