// Everything of the Win32 stand-in that game code uses.
#pragma once

#include "platform/win32/codepage.h"
#include "platform/win32/crt.h"
#include "platform/win32/error.h"
#include "platform/win32/files.h"
#include "platform/win32/kernel.h"
#include "platform/win32/profile.h"
#include "platform/win32/shell.h"
#include "platform/win32/time.h"
#include "platform/win32/types.h"
#include "platform/win32/window.h"
