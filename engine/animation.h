// Oscillating values used across the game: ping-pong movement, a damped ping-pong and a bounce.
#pragma once

#include "platform/d3dx9/d3dx9math.h"

void PingPong(float& direction, float minimum, float maximum, float speed, float& value, float dt);
void PingPongDamped(int& bounces, float& direction, float minimum, float k, float speed,
                    float& value, float dt);
void BounceStep(float amplitude, int maxBounces, int& bounces, D3DXVECTOR3& direction, float ax,
                float ay, float az, float factor, float& height, float dt);
