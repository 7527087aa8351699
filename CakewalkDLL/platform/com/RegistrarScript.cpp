/*
 * Turns the text of a registration script into a tree of roots, keys and values without touching
 * the registry. Tokenize first cuts the whole text into tokens; Parser then walks them by
 * recursive descent, looking one token ahead, and fills in replacements as it reads names and
 * data. Because that happens after the cutting, a replacement with spaces, quotes or braces cannot
 * alter the script's structure. The caller's output is assigned only once the whole text has
 * parsed.
 */
#include "RegistrarScript.h"

#include <cwctype>

namespace com {
namespace {

constexpr int kMaxKeyDepth = 32;     // keeps a runaway script off the stack
constexpr size_t kMaxKeyName = 255;  // the registry's limits
constexpr size_t kMaxValueName = 16383;

struct Token {
    enum class Kind { Word, Quoted, Equals, Open, Close, End };
    Kind kind = Kind::End;
    std::wstring text;
};

// A null character counts as blank, so padding at the end of a resource does not become a word.
bool IsSpace(wchar_t c) { return c == L'\0' || std::iswspace(c); }

// Splits the text into words, quoted texts, '=' and lone braces. False for
// an unterminated quote.
bool Tokenize(const std::wstring& text, std::vector<Token>* tokens)
{
    size_t i = 0;
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (IsSpace(c)) {
            ++i;
        } else if (c == L'=') {
            tokens->push_back({Token::Kind::Equals, L"="});
            ++i;
        } else if (c == L'\'') {
            std::wstring quoted;
            ++i;
            for (;;) {
                if (i >= text.size())
                    return false;
                if (text[i] == L'\'') {
                    // A doubled quote stands for one quote character: 'it''s' yields it's, and the
                    // quote after the s ends the text.
                    if (i + 1 < text.size() && text[i + 1] == L'\'') {
                        quoted += L'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                quoted += text[i++];
            }
            tokens->push_back({Token::Kind::Quoted, quoted});
        } else {
            const size_t start = i;
            // Braces do not end a word, so a name such as {1234} stays whole. A structural brace
            // therefore has to stand apart: HKCR{ is a single word and no root.
            while (i < text.size() && !IsSpace(text[i]) && text[i] != L'=' && text[i] != L'\'')
                ++i;
            std::wstring word = text.substr(start, i - start);
            Token::Kind kind = Token::Kind::Word;
            if (word == L"{")
                kind = Token::Kind::Open;
            else if (word == L"}")
                kind = Token::Kind::Close;
            tokens->push_back({kind, word});
        }
    }
    // The closing End token lets Peek index without a bounds check, since Take does not step past
    // it.
    tokens->push_back({Token::Kind::End, L""});
    return true;
}

bool SameWord(const std::wstring& a, const wchar_t* b) { return _wcsicmp(a.c_str(), b) == 0; }

HKEY RootKeyNamed(const std::wstring& name)
{
    struct Root {
        const wchar_t* shortName;
        const wchar_t* longName;
        HKEY key;
    };
    static const Root roots[] = {
        {L"HKCR", L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {L"HKCU", L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {L"HKLM", L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    };
    for (const Root& root : roots) {
        if (SameWord(name, root.shortName) || SameWord(name, root.longName))
            return root.key;
    }
    // Other roots, such as HKEY_USERS, yield null, which ParseScript refuses.
    return nullptr;
}

bool ParseNumber(const std::wstring& text, DWORD* number)
{
    if (text.empty())
        return false;
    unsigned long long value = 0;
    size_t i = 0;
    unsigned base = 10;
    // The prefix needs at least one digit: 0x10 gives 16, while 0x alone is read as decimal and
    // fails at the x.
    if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
        base = 16;
        i = 2;
    }
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        unsigned digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (base == 16 && c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (base == 16 && c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            return false;
        value = value * base + digit;
        // Checked after each digit, so value cannot overflow its 64 bits however long the text is:
        // 4294967295 passes and 4294967296 fails.
        if (value > 0xFFFFFFFFull)
            return false;
    }
    *number = static_cast<DWORD>(value);
    return true;
}

// Holds references to the tokens and replacements, so both must outlive it. A parse method returns
// false at the first mismatch and may leave its output half filled; ParseRegistryScript then drops
// the result.
class Parser {
public:
    Parser(const std::vector<Token>& tokens, const RegistryReplacements& replacements)
        : m_tokens(tokens), m_replacements(replacements)
    {
    }

    bool ParseScript(std::vector<RegistryScriptRoot>* roots)
    {
        while (Peek().kind != Token::Kind::End) {
            const Token& name = Take();
            RegistryScriptRoot root;
            root.root = name.kind == Token::Kind::Word ? RootKeyNamed(name.text) : nullptr;
            if (!root.root || Take().kind != Token::Kind::Open)
                return false;
            // If the closing brace is missing, the loop meets End, where ParseKey finds no name
            // and fails, so it cannot run on.
            while (Peek().kind != Token::Kind::Close) {
                // Values belong to keys; a root holds keys only.
                if (Peek().kind == Token::Kind::Word && SameWord(Peek().text, L"val"))
                    return false;
                RegistryScriptKey key;
                if (!ParseKey(&key, 1))
                    return false;
                root.keys.push_back(std::move(key));
            }
            Take();
            roots->push_back(std::move(root));
        }
        // Text that holds nothing but blanks is a syntax error, not an empty success.
        return !roots->empty();
    }

private:
    const Token& Peek() const { return m_tokens[m_pos]; }

    const Token& Take()
    {
        const Token& token = m_tokens[m_pos];
        if (token.kind != Token::Kind::End)
            ++m_pos;
        return token;
    }

    // [NoRemove | ForceRemove] name [= value] [{ body }]
    bool ParseKey(RegistryScriptKey* key, int depth)
    {
        // Keys directly under a root have depth 1, so 32 nested levels pass and the 33rd fails.
        // The limit also bounds the recursion in the functions that later apply the tree.
        if (depth > kMaxKeyDepth)
            return false;
        // Only an unquoted word is taken as a rule, so a key can still be called 'NoRemove' or
        // 'val' when its name is quoted.
        if (Peek().kind == Token::Kind::Word && SameWord(Peek().text, L"NoRemove")) {
            key->rule = RegistryScriptKey::Rule::NoRemove;
            Take();
        } else if (Peek().kind == Token::Kind::Word && SameWord(Peek().text, L"ForceRemove")) {
            key->rule = RegistryScriptKey::Rule::ForceRemove;
            Take();
        }
        // The limits apply to the name after replacement. The registry would read a backslash as a
        // path of several keys, while a rule here covers just one.
        if (!ParseName(&key->name) || key->name.size() > kMaxKeyName || key->name.find(L'\\') != std::wstring::npos)
            return false;
        if (Peek().kind == Token::Kind::Equals) {
            Take();
            key->hasDefault = true;
            if (!ParseValueData(&key->defaultValue))
                return false;
        }
        // The body is optional; without one, the token seen here belongs to the enclosing block
        // and is left for it.
        if (Peek().kind != Token::Kind::Open)
            return true;
        Take();
        while (Peek().kind != Token::Kind::Close) {
            if (Peek().kind == Token::Kind::Word && SameWord(Peek().text, L"val")) {
                Take();
                RegistryScriptValue value;
                if (!ParseName(&value.name) || value.name.size() > kMaxValueName || Take().kind != Token::Kind::Equals
                    || !ParseValueData(&value))
                    return false;
                key->values.push_back(std::move(value));
            } else {
                RegistryScriptKey subkey;
                if (!ParseKey(&subkey, depth + 1))
                    return false;
                key->subkeys.push_back(std::move(subkey));
            }
        }
        Take();
        return true;
    }

    // A word or a quoted text, with replacements applied; never empty.
    bool ParseName(std::wstring* name)
    {
        const Token& token = Take();
        if (token.kind != Token::Kind::Word && token.kind != Token::Kind::Quoted)
            return false;
        return Expand(token.text, name) && !name->empty();
    }

    // s 'text' | d number
    bool ParseValueData(RegistryScriptValue* value)
    {
        const Token& type = Take();
        if (type.kind != Token::Kind::Word)
            return false;
        const Token& data = Take();
        if (SameWord(type.text, L"s")) {
            value->type = RegistryScriptValue::Type::String;
            // String data must be quoted even if it is one word: s 'abc' passes, s abc fails.
            return data.kind == Token::Kind::Quoted && Expand(data.text, &value->text);
        }
        if (SameWord(type.text, L"d")) {
            value->type = RegistryScriptValue::Type::Dword;
            std::wstring digits;
            // Quotes are optional for numbers, and a replacement may supply the digits: d 5 and d
            // '5' both give 5.
            return (data.kind == Token::Kind::Word || data.kind == Token::Kind::Quoted) && Expand(data.text, &digits)
                   && ParseNumber(digits, &value->number);
        }
        return false;
    }

    // Replaces %name% in a single pass, so percent signs inside a replacement are not expanded
    // again. With X set to C:\Y, %X%\a gives C:\Y\a, and 100%% gives 100%. An unknown name or an
    // unpaired percent sign makes the whole script fail.
    bool Expand(const std::wstring& text, std::wstring* out) const
    {
        out->clear();
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] != L'%') {
                *out += text[i++];
                continue;
            }
            const size_t end = text.find(L'%', i + 1);
            if (end == std::wstring::npos)
                return false;
            const std::wstring name = text.substr(i + 1, end - i - 1);
            if (name.empty()) {
                *out += L'%';
            } else {
                const auto found = m_replacements.find(name);
                if (found == m_replacements.end())
                    return false;
                *out += found->second;
            }
            i = end + 1;
        }
        return true;
    }

    const std::vector<Token>& m_tokens;
    const RegistryReplacements& m_replacements;
    size_t m_pos = 0;
};

}  // namespace

HRESULT ParseRegistryScript(const std::wstring& text, const RegistryReplacements& replacements,
                            std::vector<RegistryScriptRoot>* roots)
{
    if (!roots)
        return E_POINTER;
    std::vector<Token> tokens;
    if (!Tokenize(text, &tokens))
        return kRegistryScriptSyntaxError;
    std::vector<RegistryScriptRoot> parsed;
    Parser parser(tokens, replacements);
    if (!parser.ParseScript(&parsed))
        return kRegistryScriptSyntaxError;
    *roots = std::move(parsed);
    return S_OK;
}

}  // namespace com
