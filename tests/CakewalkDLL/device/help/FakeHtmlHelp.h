#pragma once
// Stands in for the HTML Help control: a library loader that loads only the
// files it is told to, and whose exports 14 and 15 are a recording HtmlHelpA
// and HtmlHelpW. Both entries share one state and keep HTML Help's contract: HH_INITIALIZE (28) writes a cookie to the
// DWORD its data points at, HH_UNINITIALIZE (29) takes a cookie it gave and
// has not taken back, and other commands display help while an
// initialisation is open. Every misuse is recorded as a violation.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "help/HtmlHelpLoader.h"

namespace help_test {

class FakeHtmlHelp final : public ILibraryLoader {
public:
    // The answer of every display command, so that callers can be seen to
    // pass it on.
    static HWND HelpWindow() { return reinterpret_cast<HWND>(static_cast<UINT_PTR>(0xBEEF)); }
    static HMODULE ControlModule() { return reinterpret_cast<HMODULE>(static_cast<UINT_PTR>(0x7100000)); }

    // The entry records to the one fake that exists.
    FakeHtmlHelp();
    ~FakeHtmlHelp();
    FakeHtmlHelp(const FakeHtmlHelp&) = delete;
    FakeHtmlHelp& operator=(const FakeHtmlHelp&) = delete;

    // Knobs.
    std::set<std::string> loadable = {"hhctrl.ocx"};  // files that load
    std::set<WORD> exports = {14, 15};                // the entries there
    bool givesCookies = true;                         // HH_INITIALIZE answers a cookie

    // What happened, in order.
    std::vector<std::string> loads;  // every file asked to load
    std::vector<WORD> resolved;      // every ordinal asked for
    // "initialize -> 101", "uninitialize 101", "command 0 window 77 file 'x'
    // data 0"; a call of HtmlHelpW begins "wide ".
    std::vector<std::string> calls;
    std::vector<std::string> violations;

    HMODULE Load(const char* path) override;
    FARPROC Resolve(HMODULE library, WORD ordinal) override;

private:
    static HWND WINAPI Entry(HWND window, LPCSTR file, UINT command, DWORD_PTR data);
    static HWND WINAPI WideEntry(HWND window, LPCWSTR file, UINT command, DWORD_PTR data);
    // file: null, or the file as 8-bit characters.
    HWND OnEntry(const std::string& entry, HWND window, const std::string* file, UINT command, DWORD_PTR data);

    DWORD m_nextCookie = 101;
    std::set<DWORD> m_openCookies;
};

}  // namespace help_test
