// The game's music module (music/theme.xm).
#pragma once

#include "sound/xm.h"

namespace snd
{
xm::Module ComposeMusic();
} // namespace snd
