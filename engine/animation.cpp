#include "engine/animation.h"

#include <cmath>

void PingPong(float& direction, float minimum, float maximum, float speed, float& value, float dt)
{
    value += speed * direction * dt;
    if (value > maximum)
    {
        value = maximum;
        direction = -direction;
    }
    if (value < minimum)
    {
        value = minimum;
        direction = -direction;
    }
}

void PingPongDamped(int& bounces, float& direction, float minimum, float k, float speed,
                    float& value, float dt)
{
    if (bounces == 0)
        return;
    value += speed * direction * dt;
    const float upper = float(bounces * bounces) * k;
    if (value > upper)
    {
        value = upper;
        direction = -direction;
    }
    if (value < minimum)
    {
        value = minimum;
        direction = -direction;
        --bounces;
    }
}

void BounceStep(float amplitude, int maxBounces, int& bounces, D3DXVECTOR3& direction, float ax,
                float ay, float az, float factor, float& height, float dt)
{
    if (bounces <= 0)
        return;
    const float t = amplitude * float(bounces) / float(maxBounces);
    // Accelerate until the direction points up again. A step that does not raise z (no time
    // passed, no upward acceleration) could never get there, so it leaves the direction alone;
    // a tiny step is finished in one go once it has run long enough.
    const D3DXVECTOR3 step(ax * factor * dt, ay * factor * dt, az * factor * dt);
    if (step.z > 0)
    {
        int n = 0;
        while (direction.z < 1 && n < (1 << 16))
        {
            direction += step;
            ++n;
        }
        if (direction.z < 1)
            direction += step * std::ceil((1 - direction.z) / step.z);
    }
    if (std::fabs(direction.z) > 1)
        D3DXVec3Normalize(&direction, &direction);
    height -= t * dt * direction.z;
    if (height < 0)
    {
        height = 0;
        --bounces;
        direction.z = -direction.z;
        D3DXVec3Normalize(&direction, &direction);
    }
}
