// The wizard dialog as the user sees it: its layout, the About item and box,
// the operations through which the wizard acts on it, and the page text
// drawn in white. The dialog runs modally on a thread of its own, as in the
// program; the test acts on it from outside, as the wizard's worker does.

#include "app/DownloaderDlg.h"
#include "res/resource.h"
#include "support/WindowTestSupport.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using namespace window_test;

namespace {

class DownloaderDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_ui = std::thread([this] { m_dialog.DoModal(); });
        ASSERT_TRUE(WaitFor([this] {
            window = FindTopLevel(GetCurrentProcessId(), L"#32770", L"Glidedeck Updater");
            return window != nullptr && IsWindowVisible(window);
        }));
    }

    void TearDown() override
    {
        if (window != nullptr) {
            PostMessageW(window, WM_CLOSE, 0, 0);
        }
        m_ui.join();
    }

    HWND Control(int id) const { return GetDlgItem(window, id); }

    // Runs the operation on this thread, as the wizard's worker does.
    CDownloaderDlg& Dialog() { return m_dialog; }

    HWND window = nullptr;

private:
    CDownloaderDlg m_dialog;
    std::thread m_ui;
};

struct ControlCase {
    int id;
    const wchar_t* className;
    RECT dialogUnits;  // left, top, width, height
    bool shown;
    const wchar_t* text;
};

}  // namespace

TEST_F(DownloaderDlgTest, ControlsStandWhereTheTemplatePutsThem)
{
    // As the first page leaves them: only Next shown.
    const ControlCase cases[] = {
        {IDC_NEXT, L"Button", {369, 202, 50, 16}, true, L"Next"},
        {IDC_PREVIOUS, L"Button", {311, 202, 50, 16}, false, L"Previous"},
        {IDC_PROGRESS, PROGRESS_CLASSW, {27, 100, 374, 11}, false, L""},
        {IDC_TEXT_POSITION, L"Static", {47, 122, 335, 42}, false, L"Static"},
    };
    for (const ControlCase& row : cases) {
        SCOPED_TRACE(row.id);
        HWND control = Control(row.id);
        ASSERT_NE(control, nullptr);
        wchar_t className[64] = L"";
        GetClassNameW(control, className, 64);
        EXPECT_STREQ(className, row.className);
        EXPECT_EQ(IsShown(control), row.shown);
        EXPECT_EQ(Text(control), row.text);
        // Position and size are each converted from dialog units, as the
        // dialog manager does.
        RECT mapped = row.dialogUnits;
        MapDialogRect(window, &mapped);
        const RECT expected = {mapped.left, mapped.top, mapped.left + mapped.right, mapped.top + mapped.bottom};
        RECT actual{};
        GetWindowRect(control, &actual);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(actual.left, expected.left);
        EXPECT_EQ(actual.top, expected.top);
        EXPECT_EQ(actual.right, expected.right);
        EXPECT_EQ(actual.bottom, expected.bottom);
    }
    EXPECT_EQ(GetWindowLongW(Control(IDC_NEXT), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLongW(Control(IDC_PROGRESS), GWL_STYLE) & PBS_SMOOTH, PBS_SMOOTH);
    EXPECT_FALSE(IsShown(Control(IDB_SURFACE)));
    EXPECT_FALSE(IsShown(Control(IDB_MISSING)));
    EXPECT_NE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    EXPECT_EQ(CurrentDialog(), static_cast<UIManager*>(&Dialog())) << "the process-wide dialog";
}

TEST_F(DownloaderDlgTest, AboutItemStandsAtTheEndOfTheSystemMenuAfterASeparator)
{
    HMENU menu = GetSystemMenu(window, FALSE);
    ASSERT_NE(menu, nullptr);
    const int count = GetMenuItemCount(menu);
    ASSERT_GE(count, 2);
    EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUTBOX));
    wchar_t text[64] = L"";
    GetMenuStringW(menu, count - 1, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"&About Downloader...");
    MENUITEMINFOW separator{};
    separator.cbSize = sizeof separator;
    separator.fMask = MIIM_FTYPE;
    ASSERT_TRUE(GetMenuItemInfoW(menu, count - 2, TRUE, &separator));
    EXPECT_NE(separator.fType & MFT_SEPARATOR, 0u);
}

TEST_F(DownloaderDlgTest, AboutItemOpensTheAboutBoxModally)
{
    PostMessageW(window, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    HWND about = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (about = FindOwned(window)) != nullptr; }));
    EXPECT_EQ(Text(about), L"About Downloader");
    EXPECT_FALSE(IsWindowEnabled(window)) << "the dialog waits while the About box is open";
    const auto texts = StaticTexts(about);
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"Glidedeck Firmware Update v1.35"), texts.end());
    EXPECT_EQ(Text(GetDlgItem(about, IDOK)), L"OK");

    SendMessageW(GetDlgItem(about, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(about) && IsWindowEnabled(window); }));
}

TEST_F(DownloaderDlgTest, ShowOperationsSetEachControlsOwnVisibility)
{
    struct Case {
        const char* name;
        void (CDownloaderDlg::*show)(bool);
        int id;
    };
    const Case cases[] = {
        {"Next", &CDownloaderDlg::ShowNextButton, IDC_NEXT},
        {"Previous", &CDownloaderDlg::ShowPreviousButton, IDC_PREVIOUS},
        {"progress bar", &CDownloaderDlg::ShowProgressBar, IDC_PROGRESS},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        for (bool show : {true, true, false, false, true}) {
            (Dialog().*row.show)(show);
            EXPECT_EQ(IsShown(Control(row.id)), show);
        }
    }
}

TEST_F(DownloaderDlgTest, ProgressRangeStartsAtOneAndKeepsTheLow16BitsOfTheMaximum)
{
    struct Case {
        int maximum;
        int expectedHigh;
    };
    for (const Case& row : {Case{14976, 14976}, Case{65535, 65535}, Case{70000, 70000 & 0xFFFF}}) {
        SCOPED_TRACE(row.maximum);
        Dialog().SetProgressRange(row.maximum);
        PBRANGE range{};
        SendMessageW(Control(IDC_PROGRESS), PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
        EXPECT_EQ(range.iLow, 1);
        EXPECT_EQ(range.iHigh, row.expectedHigh);
    }
    Dialog().SetProgressRange(14976);
    Dialog().SetProgressPos(5000);
    EXPECT_EQ(SendMessageW(Control(IDC_PROGRESS), PBM_GETPOS, 0, 0), 5000);
}

TEST_F(DownloaderDlgTest, ButtonTextsAreSet)
{
    Dialog().SetNextButtonText("Finish");
    Dialog().SetPreviousButtonText("Continue");
    EXPECT_EQ(Text(Control(IDC_NEXT)), L"Finish");
    EXPECT_EQ(Text(Control(IDC_PREVIOUS)), L"Continue");
}

// The text shows in white once the dialog has been refreshed and repainted;
// it stays inside the area below the progress bar.
TEST_F(DownloaderDlgTest, MessageTextIsDrawnWhiteAtTheNextRepaint)
{
    RECT client{};
    GetClientRect(window, &client);
    RECT progress{};
    GetWindowRect(Control(IDC_PROGRESS), &progress);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&progress), 2);
    const RECT textArea = {0, progress.bottom, client.right, client.bottom};

    auto white = [&](const RECT& area) { return CountWhite(CaptureOwnClientArea(window), area); };

    Dialog().ShowNextButton(false);  // its edges are drawn white
    Dialog().SetMessageText("");
    Dialog().Refresh();
    ASSERT_TRUE(WaitUntilPainted(window));
    ASSERT_EQ(white(client), 0) << "the background has no pure white";

    // (Whether the text stays off the screen until the refresh cannot be
    // told apart from a repaint the window system asks for on its own.)
    Dialog().SetMessageText("Step 6.  Updating The Glidedeck.  Please wait while update occurs.");
    Dialog().Refresh();
    ASSERT_TRUE(WaitUntilPainted(window));
    EXPECT_GT(white(textArea), 100);
    EXPECT_EQ(white(client), white(textArea));
}

namespace {

// The smallest rectangle that holds every white pixel inside area; empty
// when there is none.
RECT WhiteBounds(const Picture& picture, const RECT& area)
{
    RECT bounds = {area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (picture.At(x, y) == kWhite) {
                bounds = {std::min(bounds.left, static_cast<LONG>(x)), std::min(bounds.top, static_cast<LONG>(y)),
                          std::max(bounds.right, static_cast<LONG>(x + 1)),
                          std::max(bounds.bottom, static_cast<LONG>(y + 1))};
            }
        }
    }
    return bounds;
}

}  // namespace

// A text as long as the message buffer, or longer, is cut so that it and its
// terminator end inside the buffer: a short text set after it is drawn where
// it was drawn before.
TEST_F(DownloaderDlgTest, ATooLongTextLeavesLaterTextsWhereTheyWere)
{
    RECT client{};
    GetClientRect(window, &client);
    Dialog().ShowNextButton(false);  // its edges are drawn white
    const char* const shortText = "Step 6.  Updating The Glidedeck.  Please wait while update occurs.";
    auto drawn = [&](const std::string& text) {
        Dialog().SetMessageText(text.c_str());
        Dialog().Refresh();
        EXPECT_TRUE(WaitUntilPainted(window));
        const RECT r = WhiteBounds(CaptureOwnClientArea(window), client);
        return std::vector<LONG>{r.left, r.top, r.right, r.bottom};
    };
    const std::vector<LONG> before = drawn(shortText);
    ASSERT_LT(before[0], before[2]) << "the short text shows";

    for (int length : {CDownloaderDlg::kMessageCapacity, CDownloaderDlg::kMessageCapacity + 100}) {
        SCOPED_TRACE(length);
        std::string longText;
        while (static_cast<int>(longText.size()) < length) {
            longText += "Wide words ";
        }
        longText.resize(static_cast<std::size_t>(length));
        drawn(longText);

        EXPECT_EQ(drawn(shortText), before);
    }
}
