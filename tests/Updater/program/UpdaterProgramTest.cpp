// The whole updater program, built on the simulated MIDI system, driven
// through its window as a user would: buttons found by id and pressed,
// message boxes read and closed. Screenshots of the first page and of the
// transfer are written to screenshots/ in the build tree for review.

#include "res/resource.h"
#include "support/WindowTestSupport.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

using namespace window_test;

namespace {

constexpr DWORD kTransferBoundMs = 240000;  // the whole transfer under a loaded machine

const wchar_t* const kTransferFailedText =
    L"I'm sorry, an error occured downloading the firmware. Please go back to Step 2 and retry.";

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

std::string Narrow(const std::wstring& wide) { return std::string(wide.begin(), wide.end()); }

// What the buttons and the progress bar show: the page as far as a user
// can tell it apart without reading the text.
struct Controls {
    bool next;
    std::wstring nextText;
    bool previous;
    std::wstring previousText;
    bool progress;

    bool operator==(const Controls& other) const
    {
        return next == other.next && previous == other.previous && progress == other.progress
               && (!next || nextText == other.nextText) && (!previous || previousText == other.previousText);
    }
};

std::ostream& operator<<(std::ostream& out, const Controls& c)
{
    return out << "next " << (c.next ? Narrow(c.nextText) : "hidden") << ", previous "
               << (c.previous ? Narrow(c.previousText) : "hidden") << ", progress "
               << (c.progress ? "shown" : "hidden");
}

const Controls kWelcome = {true, L"Next", false, L"", false};              // pages 0 and 1
const Controls kInstructions = {true, L"Next", true, L"Previous", false};  // pages 3 to 6
const Controls kUpdating = {false, L"", false, L"", true};                 // page 7
const Controls kComplete = {true, L"Finish", false, L"", false};           // page 8

class UpdaterProgramTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_process.hProcess != nullptr) {
            if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(m_process.hProcess, 1);
                WaitForSingleObject(m_process.hProcess, kBoundMs);
            }
            CloseHandle(m_process.hProcess);
            CloseHandle(m_process.hThread);
        }
    }

    // Starts the program on the scenario and waits for its dialog.
    void Launch(const char* scenario, const wchar_t* program = L"glidedeck_updater_simulated.exe")
    {
        m_report = ProgramFolder() + L"updater-" + std::wstring(scenario, scenario + strlen(scenario)) + L".report";
        DeleteFileW(m_report.c_str());
        SetEnvironmentVariableA("GLIDEDECK_SIM_SCENARIO", scenario);
        SetEnvironmentVariableW(L"GLIDEDECK_SIM_REPORT", m_report.c_str());
        const std::wstring path = ProgramFolder() + program;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        ASSERT_TRUE(
            CreateProcessW(path.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &m_process));
        ASSERT_TRUE(WaitFor([this] {
            dialog = FindTopLevel(m_process.dwProcessId, L"#32770", L"Glidedeck Updater");
            return dialog != nullptr && IsWindowVisible(dialog);
        }));
    }

    Controls Shown() const
    {
        HWND next = GetDlgItem(dialog, IDC_NEXT);
        HWND previous = GetDlgItem(dialog, IDC_PREVIOUS);
        return {IsShown(next), Text(next), IsShown(previous), Text(previous),
                IsShown(GetDlgItem(dialog, IDC_PROGRESS))};
    }

    // Presses a button the user can see; the press has been handled when
    // this returns (a port search included).
    void Press(int id)
    {
        HWND button = GetDlgItem(dialog, id);
        ASSERT_TRUE(IsWindowVisible(button) && IsWindowEnabled(button)) << "button " << id << " cannot be pressed";
        SendMessageW(button, BM_CLICK, 0, 0);
    }

    void PressNextExpecting(const Controls& expected)
    {
        Press(IDC_NEXT);
        EXPECT_EQ(Shown(), expected);
    }

    // Waits until the screen shows the whole page (the picture above the
    // progress bar, which has no black, and the text in white below it),
    // then saves the dialog as the screen shows it.
    void Screenshot(const char* name)
    {
        RECT window{}, client{}, progress{}, next{};
        GetWindowRect(dialog, &window);
        GetClientRect(dialog, &client);
        MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
        GetWindowRect(GetDlgItem(dialog, IDC_PROGRESS), &progress);
        GetWindowRect(GetDlgItem(dialog, IDC_NEXT), &next);
        const RECT picturePart = {client.left - window.left, client.top - window.top, client.right - window.left,
                                  progress.top - window.top};
        const RECT textPart = {progress.left - window.left, progress.bottom - window.top, progress.right - window.left,
                               next.top - window.top};
        Picture picture;
        EXPECT_TRUE(WaitFor([&] {
            picture = CaptureWindow(dialog);
            return CountColour(picture, picturePart, kBlack) == 0 && CountColour(picture, textPart, kWhite) > 100;
        })) << "the page did not show";
        const std::wstring folder = ProgramFolder() + L"..\\screenshots";
        CreateDirectoryW(folder.c_str(), nullptr);
        EXPECT_TRUE(WritePng(picture, Narrow(folder) + "\\" + name + ".png"));
    }

    // The worker shows the last page just before it ends the transfer, and
    // until it has ended, Finish is ignored as every button is: press it
    // again, as a user would, until the program ends.
    void PressFinishUntilTheProgramEnds()
    {
        constexpr DWORD kRetryMs = 250;
        HWND finish = GetDlgItem(dialog, IDC_NEXT);
        EXPECT_TRUE(WaitFor([&] {
            PostMessageW(finish, BM_CLICK, 0, 0);
            return WaitForSingleObject(m_process.hProcess, kRetryMs) == WAIT_OBJECT_0;
        })) << "Finish did not end the program";
    }

    DWORD WaitForExit()
    {
        EXPECT_EQ(WaitForSingleObject(m_process.hProcess, kBoundMs), WAIT_OBJECT_0) << "the program did not end";
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(m_process.hProcess, &code);
        return code;
    }

    std::map<std::string, long> Report() const
    {
        std::map<std::string, long> values;
        std::ifstream in(Narrow(m_report));
        std::string name;
        long value = 0;
        while (in >> name >> value) {
            values[name] = value;
        }
        return values;
    }

    // Walks from the first page to "ready to update" (page 6). The surface
    // answers with an older firmware, so the firmware check leads to the
    // update path.
    void WalkToReadyToUpdate()
    {
        EXPECT_EQ(Shown(), kWelcome);
        PressNextExpecting(kWelcome);       // Step 1
        PressNextExpecting(kInstructions);  // firmware check: Step 2
        PressNextExpecting(kInstructions);  // Step 3
        PressNextExpecting(kInstructions);  // Step 4
        PressNextExpecting(kInstructions);  // update-mode surface found: Step 5
    }

    HWND dialog = nullptr;

private:
    PROCESS_INFORMATION m_process{};
    std::wstring m_report;
};

}  // namespace

// Close, Escape and Enter during the transfer change nothing; the transfer
// runs to the end, and Finish ends the program with exit code 0.
TEST_F(UpdaterProgramTest, WalksThroughAFullTransferToFinish)
{
    Launch("transfer");
    Screenshot("updater-page0");
    WalkToReadyToUpdate();

    PressNextExpecting(kUpdating);
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(dialog, WM_KEYDOWN, VK_RETURN, 0);
    HWND progress = GetDlgItem(dialog, IDC_PROGRESS);
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(progress, PBM_GETPOS, 0, 0) >= 3000; }, kTransferBoundMs));
    EXPECT_TRUE(IsWindow(dialog)) << "the dialog closed during the transfer";
    EXPECT_EQ(Shown(), kUpdating);
    Screenshot("updater-page7");

    ASSERT_TRUE(WaitFor([&] { return Shown() == kComplete; }, kTransferBoundMs)) << Shown();
    PressFinishUntilTheProgramEnds();
    EXPECT_EQ(WaitForExit(), 0u);

    const auto report = Report();
    EXPECT_EQ(report.at("flash-holds-image"), 1);
    EXPECT_EQ(report.at("left"), 1);
    EXPECT_EQ(report.at("errors"), 0);
    EXPECT_EQ(report.at("violations"), 0);
}

// The error box, owned by the dialog, then the Step 2 page; the user goes
// back and closes the program.
TEST_F(UpdaterProgramTest, FailedTransferShowsTheErrorBoxThenStep2)
{
    Launch("failed-transfer");
    WalkToReadyToUpdate();
    Press(IDC_NEXT);

    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindOwned(dialog)) != nullptr; }, kTransferBoundMs));
    EXPECT_EQ(Text(box), L"Glidedeck Updater");
    const auto texts = StaticTexts(box);
    EXPECT_NE(std::find(texts.begin(), texts.end(), kTransferFailedText), texts.end());
    EXPECT_FALSE(IsWindowEnabled(dialog)) << "the box is modal to the dialog";
    HWND ok = FindWindowExW(box, nullptr, L"Button", nullptr);
    ASSERT_NE(ok, nullptr);
    SendMessageW(ok, BM_CLICK, 0, 0);

    ASSERT_TRUE(WaitFor([&] { return Shown() == kInstructions && IsWindowEnabled(dialog); })) << Shown();
    // Previous is ignored until the worker has ended the transfer.
    EXPECT_TRUE(WaitFor([&] {
        Press(IDC_PREVIOUS);
        return Shown() == kWelcome;  // Step 1
    })) << Shown();
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForExit(), 0u);
    EXPECT_EQ(Report().at("violations"), 0);
}

// The product itself, on the system's MIDI, which has no ports here: the
// firmware check finds no surface and leads to Step 2; Escape closes it.
TEST_F(UpdaterProgramTest, ProductOnTheSystemMidiFindsNoSurface)
{
    Launch("none", L"glidedeck_updater.exe");
    EXPECT_EQ(Shown(), kWelcome);
    PressNextExpecting(kWelcome);
    PressNextExpecting(kInstructions);
    PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(WaitForExit(), 0u);
}
