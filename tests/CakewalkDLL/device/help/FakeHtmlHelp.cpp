/*
 * Plays the HTML Help control in memory: a loader that answers with a fixed module handle and
 * hands out two static functions as the control's exports. Both exports turn their arguments into
 * 8-bit text and pass them to one recorder, which keeps the open cookies and the list of calls.
 * The exports have no object argument, so they find the live fake through a file-wide pointer that
 * the constructor sets and the destructor clears. Misuse is added to a list and does not stop the
 * run, so a test has to check that list afterwards.
 */
#include "FakeHtmlHelp.h"

#include <cstdint>

namespace help_test {
namespace {

const UINT kInitialize = 28;
const UINT kUninitialize = 29;
const WORD kHtmlHelpAOrdinal = 14;
const WORD kHtmlHelpWOrdinal = 15;

// Holds one fake at a time: a second one would take over the pointer, and destroying either clears
// it.
FakeHtmlHelp* g_current = nullptr;

std::string Number(UINT_PTR value) { return std::to_string(static_cast<unsigned long long>(value)); }

}  // namespace

FakeHtmlHelp::FakeHtmlHelp() { g_current = this; }

FakeHtmlHelp::~FakeHtmlHelp() { g_current = nullptr; }

HMODULE FakeHtmlHelp::Load(const char* path)
{
    if (path == nullptr) {
        violations.push_back("Load without a path");
        return nullptr;
    }
    loads.push_back(path);
    return loadable.count(path) != 0 ? ControlModule() : nullptr;
}

FARPROC FakeHtmlHelp::Resolve(HMODULE library, WORD ordinal)
{
    // Recorded before the checks, so an ordinal that is refused still shows in the list.
    resolved.push_back(ordinal);
    if (library != ControlModule())
        violations.push_back("Resolve on a library that was not loaded");
    if (exports.count(ordinal) == 0)
        return nullptr;
    // The step through void (*)() keeps compilers from warning about a cast between unrelated
    // function types.
    if (ordinal == kHtmlHelpAOrdinal)
        return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&FakeHtmlHelp::Entry));
    if (ordinal == kHtmlHelpWOrdinal)
        return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&FakeHtmlHelp::WideEntry));
    return nullptr;
}

HWND WINAPI FakeHtmlHelp::Entry(HWND window, LPCSTR file, UINT command, DWORD_PTR data)
{
    if (g_current == nullptr)
        return nullptr;
    // A null file stays distinct from an empty one: it reaches the recorder as a null pointer and
    // is logged as (null).
    const std::string name = file != nullptr ? file : "";
    return g_current->OnEntry("", window, file != nullptr ? &name : nullptr, command, data);
}

HWND WINAPI FakeHtmlHelp::WideEntry(HWND window, LPCWSTR file, UINT command, DWORD_PTR data)
{
    if (g_current == nullptr)
        return nullptr;
    // The tests' file names are plain ASCII; anything else shows as '?'.
    std::string name;
    for (const wchar_t* c = file; c != nullptr && *c != L'\0'; ++c)
        name += *c < 0x80 ? static_cast<char>(*c) : '?';
    return g_current->OnEntry("wide ", window, file != nullptr ? &name : nullptr, command, data);
}

HWND FakeHtmlHelp::OnEntry(const std::string& entry, HWND window, const std::string* file, UINT command, DWORD_PTR data)
{
    if (command == kInitialize || command == kUninitialize) {
        if (window != nullptr || file != nullptr)
            violations.push_back("initialisation call with a window or a file");
    }
    if (command == kInitialize) {
        DWORD* cookie = reinterpret_cast<DWORD*>(data);
        if (cookie == nullptr) {
            violations.push_back("HH_INITIALIZE without a cookie to write");
            return nullptr;
        }
        // A refusal writes nothing through the pointer and opens nothing, so a display command
        // after it counts as a violation.
        if (!givesCookies) {
            calls.push_back(entry + "initialize -> none");
            return nullptr;
        }
        *cookie = m_nextCookie++;
        m_openCookies.insert(*cookie);
        calls.push_back(entry + "initialize -> " + Number(*cookie));
        return nullptr;
    }
    if (command == kUninitialize) {
        const DWORD cookie = static_cast<DWORD>(data);
        // erase returns 0 for a cookie never given and for one already taken back, so ending 101
        // twice is a violation the second time.
        if (m_openCookies.erase(cookie) == 0)
            violations.push_back("HH_UNINITIALIZE with cookie " + Number(cookie) + " that is not open");
        calls.push_back(entry + "uninitialize " + Number(cookie));
        return nullptr;
    }
    if (m_openCookies.empty())
        violations.push_back("command " + Number(command) + " while HTML Help is not initialised");
    calls.push_back(entry + "command " + Number(command) + " window " + Number(reinterpret_cast<UINT_PTR>(window))
                    + " file '" + (file != nullptr ? *file : std::string("(null)")) + "' data " + Number(data));
    return HelpWindow();
}

}  // namespace help_test
