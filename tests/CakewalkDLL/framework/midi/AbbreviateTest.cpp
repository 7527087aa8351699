// Name abbreviation for fixed-width display fields.
#include <gtest/gtest.h>

#include <string>

#include "midi/Abbreviate.h"

namespace {

// One call of Abbreviate. The source length is passed explicitly, and expected holds exactly width
// characters, padding included.
struct AbbreviateCase {
    const char* name;
    std::string source;
    int width;
    char pad;
    std::string expected;
};

// Runs Abbreviate into a guarded buffer; '#' marks bytes it must not touch.
std::string AbbreviateInto(const std::string& source, int width, char pad)
{
    // Four guard bytes follow the field, so an overrun shows up in the comparison. They also keep
    // &buffer[0] pointing at a real byte when width is 0.
    std::string buffer(static_cast<size_t>(width) + 4, '#');
    Abbreviate(source.data(), static_cast<int>(source.size()), &buffer[0], width, pad);
    return buffer;
}

}  // namespace

// When the source is too long, digits and initials are kept first, then consonants from the left,
// then vowels, and the survivors stay in source order. "Audio 12 reverb" in 5 keeps 1, 2, A and R,
// which leaves one place for the first consonant d: "Ad12R". A source that fits is copied without
// capitals.
TEST(AbbreviateTest, ExamplesAndEdgeCases)
{
    const AbbreviateCase cases[] = {
        {"initials, then the first consonants", "drum kit", 4, ' ', "DrmK"},
        {"digit and initial kept first", "Vocals 2", 4, ' ', "Vcl2"},
        {"short source padded", "Bus", 5, ' ', "Bus  "},
        {"exact width copied without capitals", "drum", 4, ' ', "drum"},
        {"two words into five", "lead vocal", 5, ' ', "LdVcl"},
        {"digits inside words", "Audio 12 reverb", 5, ' ', "Ad12R"},
        {"digits only: the first ones", "1234567", 4, ' ', "1234"},
        {"width 0 writes nothing", "anything", 0, ' ', ""},
        {"empty source is all pad", "", 3, '.', "..."},
        {"vowels fill what consonants leave", "aeiou xy", 4, ' ', "AeXy"},
        {"blanks and punctuation go first", "a-b-c-d!", 4, ' ', "ABCD"},
        {"a letter after a digit is no initial", "2nd take", 4, ' ', "2ndT"},
        {"accented letters weigh as their base letter", "d\xE9mo tape", 4, ' ', "DmTp"},
        {"bytes from 80 up are written 7-bit", "\xC9t\xE9", 4, ' ', "Ete "},
        {"upper-case initials stay", "Bass Gtr", 3, ' ', "BsG"},
        {"pad is used only when the source is short", "Kick", 6, '*', "Kick**"},
    };
    for (const AbbreviateCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected + "####", AbbreviateInto(c.source, c.width, c.pad));
    }
}

// The NUL and the c after it both come out as NUL, while padding still starts at the source
// length, 4, and runs to the width, 6. The expected string needs its explicit length 8 because of
// the embedded NULs.
TEST(AbbreviateTest, NulInsideShortSourceEndsTheText)
{
    const char source[] = {'a', 'b', '\0', 'c'};
    std::string buffer(8, '#');
    Abbreviate(source, 4, &buffer[0], 6, ' ');
    EXPECT_EQ(std::string("ab\0\0  ##", 8), buffer);
}

// The class depends on the character before: a letter is an initial at the start ('\0') or after a
// blank or punctuation, but not after a letter or digit. A byte such as C4 is kAbbrevOther here,
// although Abbreviate weighs accented letters as their base letter.
TEST(AbbreviateTest, CharacterClasses)
{
    struct Case {
        char c;
        char previous;
        int cls;
    } const cases[] = {
        {'7', 'a', kAbbrevDigit},   {'a', '\0', kAbbrevInitial},  {'a', ' ', kAbbrevInitial},
        {'Q', '-', kAbbrevInitial}, {'b', 'a', kAbbrevConsonant}, {'b', '1', kAbbrevConsonant},
        {'E', 'x', kAbbrevVowel},   {'y', 'x', kAbbrevConsonant}, {' ', 'x', kAbbrevOther},
        {'.', '\0', kAbbrevOther},  {'\xC4', ' ', kAbbrevOther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.c) + " after " + std::string(1, c.previous));
        EXPECT_EQ(c.cls, CharClass(c.c, c.previous));
    }
}

// NUL must be neither consonant nor vowel, which a strchr search in a letter list would get wrong,
// as it also finds the terminator. CapitalizeInitial leaves digits and non-ASCII bytes as they
// are.
TEST(AbbreviateTest, HelpersFollowPlainAscii)
{
    EXPECT_TRUE(IsConsonant('z'));
    EXPECT_TRUE(IsConsonant('B'));
    EXPECT_FALSE(IsConsonant('a'));
    EXPECT_FALSE(IsConsonant('\0'));
    EXPECT_TRUE(IsVowel('U'));
    EXPECT_FALSE(IsVowel('y'));
    EXPECT_FALSE(IsVowel('\0'));
    EXPECT_EQ('A', CapitalizeInitial('a', ' '));
    EXPECT_EQ('a', CapitalizeInitial('a', 'b'));
    EXPECT_EQ('a', CapitalizeInitial('a', '9'));
    EXPECT_EQ('\xE9', CapitalizeInitial('\xE9', ' '));
    EXPECT_EQ('1', CapitalizeInitial('1', ' '));
}
