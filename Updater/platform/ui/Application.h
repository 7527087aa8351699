#pragma once
// A small application layer in place of MFC's: the program's one
// application object registers itself when it is constructed, and the
// program's entry runs its InitInstance. Message boxes go through it, owned
// by its main window and captioned with its title.
#include <windows.h>

namespace ui {

class Dialog;

class Application {
public:
    explicit Application(const wchar_t* title);
    virtual ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The program's start-up; true would ask for a message loop of the
    // application's own, which this layer does not offer.
    virtual bool InitInstance() = 0;

    HINSTANCE Instance() const { return m_instance; }
    // The main dialog's window, or null while it has none.
    HWND MainWindow() const;
    void SetMainDialog(Dialog* dialog) { m_mainDialog = dialog; }
    const wchar_t* Title() const { return m_title; }

    // Runs InitInstance; returns the program's exit code.
    int Start(HINSTANCE instance);

    // The application object, or none.
    static Application* Current();

private:
    const wchar_t* const m_title;
    HINSTANCE m_instance = nullptr;
    Dialog* m_mainDialog = nullptr;
};

// The module that holds the program's resources.
HINSTANCE ProgramInstance();

// A message box with an OK button, owned by the application's main window
// and captioned with its title.
int MessageBoxOk(const wchar_t* text);

}  // namespace ui
