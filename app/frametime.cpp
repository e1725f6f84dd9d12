/*
 * Keeps a running mean by swapping one ring slot per accepted sample, and judges each frame
 * against the mean of the samples before it.
 */
#include "app/frametime.h"

float CFrameTimeSmoother::Apply(float frameTime, int gameState)
{
    if (gameState != 1 && gameState != 2 && gameState != 4)
        return frameTime;

    const float limit = LIMIT_FACTOR * average;
    // With no samples the limit is 0, so the count test keeps the first frames from being clamped
    // to nothing.
    if (frameTime > limit && count >= MIN_SAMPLES_TO_CLAMP)
        return gameState == 1 ? limit : frameTime;

    if (frameTime >= MIN_ACCEPTED)
    {
        sum += frameTime - ring[index];
        ring[index] = frameTime;
        if (count < RING_SIZE)
            ++count;
        average = sum / count;
        index = (index + 1) % RING_SIZE;
    }
    return frameTime;
}
