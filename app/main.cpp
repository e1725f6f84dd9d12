// The program's entry: everything happens in WinMain.
#include "app/winmain.h"

int main()
{
    return WinMain(nullptr, nullptr, const_cast<char*>(""), 1);
}
