#pragma once
// Fits a name into a fixed-width text field by dropping the characters that
// carry the least information first: digits are kept longest, then the first
// letters of words, then consonants, then vowels; everything else goes first.
// The characters kept stay in source order.

// Character classes, from the least to the most informative.
enum AbbreviationClass {
    kAbbrevOther = 0,  // blanks, punctuation, anything else
    kAbbrevVowel = 1,
    kAbbrevConsonant = 2,
    kAbbrevInitial = 3,  // a letter that starts a word
    kAbbrevDigit = 4,
};

// Writes exactly width characters to destination, without a terminating NUL.
// A source of at most width characters is copied and padded with pad; a longer
// one is shortened, with the initial of every word kept capitalised. Either
// way each character is written 7-bit (midi/SevenBitText.h), and a longer
// source is weighed by those characters: an accented vowel counts as a vowel.
void Abbreviate(const char* source, int length, char* destination, int width, char pad);

// The class of c, given the source character before it (NUL before the first).
int CharClass(char c, char previous);

bool IsConsonant(char c);
bool IsVowel(char c);

// c upper-cased when it is a lower-case letter that starts a word.
char CapitalizeInitial(char c, char previous);
