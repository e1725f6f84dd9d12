/*
 * Declares the program's entry so that main can call it.
 */
#pragma once

#include "platform/win32/types.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand);
