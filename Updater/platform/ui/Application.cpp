/*
 * Keeps a process-wide pointer to the application object constructed last, through which the free
 * functions find the module, owner window and title.
 */
#include "Application.h"

#include "Dialog.h"

namespace ui {

namespace {
Application* g_current = nullptr;
}

Application::Application(const wchar_t* title) : m_title(title) { g_current = this; }

Application::~Application()
{
    // A newer object may have registered since; its registration must survive.
    if (g_current == this) {
        g_current = nullptr;
    }
}

int Application::Start(HINSTANCE instance)
{
    m_instance = instance;
    // The instance is stored first so that dialogs opened during start-up load from it. The result
    // does not affect the exit code.
    InitInstance();
    return 0;
}

HWND Application::MainWindow() const { return m_mainDialog != nullptr ? m_mainDialog->Handle() : nullptr; }

Application* Application::Current() { return g_current; }

HINSTANCE ProgramInstance()
{
    return g_current != nullptr && g_current->Instance() != nullptr ? g_current->Instance() : GetModuleHandleW(nullptr);
}

int MessageBoxOk(const wchar_t* text)
{
    HWND owner = g_current != nullptr ? g_current->MainWindow() : nullptr;
    return MessageBoxW(owner, text, g_current != nullptr ? g_current->Title() : nullptr, MB_OK);
}

}  // namespace ui
