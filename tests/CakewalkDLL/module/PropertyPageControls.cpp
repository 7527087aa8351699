/*
 * Checks and captures a settings page purely through its window handle, so the same code serves
 * tests that open the page in different ways. The command check reads rows back with combo box
 * messages, compares samples with known values and then holds the other boxes against the first.
 * The screenshot helper repaints until enough text is visible and then writes the picture. Both
 * report through Google Test assertions, so a caller that must stop on their fatal failures has to
 * wrap the call.
 */
#include "PropertyPageControls.h"

#include <gtest/gtest.h>

#include <string>

#include "FrameWindow.h"
#include "support/WindowTestSupport.h"

namespace module_test {

namespace {

// Text drawn on the page: enough dark pixels for labels and names.
constexpr int kTextPixels = 500;

std::string RowText(HWND combo, int row)
{
    // CB_GETLBTEXT takes no buffer size, so a row's text has to fit in 255 characters. The zeroed
    // buffer makes a failed read come back as an empty string.
    char text[256] = {};
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
    return text;
}

DWORD RowData(HWND combo, int row)
{
    return static_cast<DWORD>(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(row), 0));
}

std::string ProgramFolder()
{
    // The result keeps its trailing separator. Without any separator, npos + 1 wraps to 0 and the
    // folder is empty.
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

}  // namespace

void ExpectCommandRows(HWND page)
{
    HWND first = GetDlgItem(page, kUserCombo);
    // Rows of the command-name table, trailing blanks and odd spellings included.
    struct Row {
        int row;
        const char* name;
        DWORD commandId;
    };
    // Row numbers and command ids are separate: row 3 carries command 173, row 21 command 41.
    const Row rows[] = {
        {0, "No Command Assigned ", 0},
        {1, "File | New...", 1},
        {3, "File | Close", 173},
        {21, "Edit | Undo", 41},
        {90, "Transport | Stop", 170},
        {104, "Go | Next Marker", 169},
        {124, "Tracks | Clone..", 68},
        {141, "Windows | Arange Icons", 88},
        {148, "Help | About SONAR... ", 11},
        {196, "Transmit MTC", 290},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.name, RowText(first, r.row)) << "row " << r.row;
        EXPECT_EQ(r.commandId, RowData(first, r.row)) << "row " << r.row;
    }
    for (int id : kCombos) {
        SCOPED_TRACE("combo " + std::to_string(id));
        HWND combo = GetDlgItem(page, id);
        // Asserted before the loop, so the row numbers used below exist in this box.
        ASSERT_EQ(kCommandRows, SendMessageA(combo, CB_GETCOUNT, 0, 0));
        for (int row = 0; row < kCommandRows; ++row) {
            ASSERT_EQ(RowText(first, row), RowText(combo, row)) << "row " << row;
            ASSERT_EQ(RowData(first, row), RowData(combo, row)) << "row " << row;
        }
    }
}

void SavePageScreenshot(HWND page, const char* name)
{
    RECT client{};
    GetClientRect(page, &client);
    window_test::Picture picture;
    // The page paints on this thread: handle its messages while waiting.
    ASSERT_TRUE(window_test::WaitFor([&] {
        // Each attempt invalidates and repaints the page with its children, then takes a new
        // picture, so the picture kept is the one that passed the pixel count.
        RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        fakeframe::FrameWindow::PumpMessages();
        picture = window_test::CaptureOwnClientArea(page);
        return window_test::CountColour(picture, client, window_test::kBlack) > kTextPixels;
    })) << "the page did not show its text";
    const std::string folder = ProgramFolder() + "..\\screenshots";
    // The result is ignored because the call also fails when the folder already exists; a folder
    // that is really missing shows up as a failed WritePng.
    CreateDirectoryA(folder.c_str(), nullptr);
    EXPECT_TRUE(window_test::WritePng(picture, folder + "\\" + name + ".png"));
}

}  // namespace module_test
