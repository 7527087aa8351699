// The program's entry: runs the application object's start-up.
#include "Application.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    ui::Application* application = ui::Application::Current();
    return application != nullptr ? application->Start(instance) : 1;
}
