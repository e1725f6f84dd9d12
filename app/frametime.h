// Frame-time smoothing of the main loop: a ring of the last ten accepted frame times.
#pragma once

class CFrameTimeSmoother
{
public:
    static constexpr int RING_SIZE = 10;
    static constexpr int MIN_SAMPLES_TO_CLAMP = 8;
    static constexpr float MIN_ACCEPTED = 0.003f;
    static constexpr float LIMIT_FACTOR = 1.8f;

    float ring[RING_SIZE] = {};
    int index = 0; // slot the next accepted sample overwrites
    int count = 0; // slots holding accepted samples
    float sum = 0.0f;
    float average = 0.0f;

    // The frame time the frame should use. Smoothing applies in play (1), the main menu (2)
    // and the pause menu (4): a stall above 1.8 x the average is clamped in play and passed on
    // in the menus, and never accepted; frames under 3 ms are passed on but not accepted.
    float Apply(float frameTime, int gameState);
};
