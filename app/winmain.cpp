#include "app/winmain.h"

// Declared no-op until the application object lands.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return 0;
}
