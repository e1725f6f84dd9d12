// The game's 40 sound effects, index 0..39 (files sound_1.wav .. sound_40.wav).
#pragma once

#include "sound/synth.h"

namespace snd
{
Buffer MakeEffect(int index);
} // namespace snd
