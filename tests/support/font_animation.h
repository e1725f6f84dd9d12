// The 2D kit's text and cursor animation, taken and put back, so that frames drawn in any order
// show the texts' pulse and wave alike.
#pragma once

#include "engine/font.h"

namespace qv::test
{

struct SFontAnimation
{
    float waveScaleA, waveScaleB, waveDirA, waveDirB, pulse, pulseDir, xOffset, xOffsetDir, yOffset,
        yOffsetDir, alpha, alphaDir, cursorPulse, cursorPulseDir;

    static SFontAnimation Take()
    {
        const CFont& f = g_font;
        return {f.waveScaleA, f.waveScaleB, f.waveDirA,    f.waveDirB,      f.pulse,
                f.pulseDir,   f.xOffset,    f.xOffsetDir,  f.yOffset,       f.yOffsetDir,
                f.alpha,      f.alphaDir,   f.cursorPulse, f.cursorPulseDir};
    }

    void Put() const
    {
        CFont& f = g_font;
        f.waveScaleA = waveScaleA;
        f.waveScaleB = waveScaleB;
        f.waveDirA = waveDirA;
        f.waveDirB = waveDirB;
        f.pulse = pulse;
        f.pulseDir = pulseDir;
        f.xOffset = xOffset;
        f.xOffsetDir = xOffsetDir;
        f.yOffset = yOffset;
        f.yOffsetDir = yOffsetDir;
        f.alpha = alpha;
        f.alphaDir = alphaDir;
        f.cursorPulse = cursorPulse;
        f.cursorPulseDir = cursorPulseDir;
    }
};

} // namespace qv::test
