// The colours shared by the generated pictures, so that they look like one game.
#pragma once

#include "common/image.h"

namespace assetgen::palette
{

inline Rgba C(float r, float g, float b, float a = 1)
{
    return {r, g, b, a};
}

// Menu panels: blue glass by day, amber when highlighted (the two swap at night).
inline const Rgba kBlueTop = C(0.20f, 0.45f, 0.85f);
inline const Rgba kBlueBottom = C(0.04f, 0.14f, 0.42f);
inline const Rgba kBlueRim = C(0.55f, 0.85f, 1.0f);
inline const Rgba kAmberTop = C(1.0f, 0.72f, 0.22f);
inline const Rgba kAmberBottom = C(0.62f, 0.24f, 0.02f);
inline const Rgba kAmberRim = C(1.0f, 0.93f, 0.62f);
inline const Rgba kGlow = C(1, 1, 1, 1);

// Skies.
inline const Rgba kDayZenith = C(0.16f, 0.38f, 0.78f);
inline const Rgba kDayHorizon = C(0.70f, 0.86f, 0.98f);
inline const Rgba kNightZenith = C(0.02f, 0.03f, 0.10f);
inline const Rgba kNightHorizon = C(0.12f, 0.14f, 0.32f);

} // namespace assetgen::palette
