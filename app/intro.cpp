// The intro state: the full loading screen darkens to black, then stays black until 0.75 s.
#include "app/frame.h"
#include "app/gameapp.h"
#include "app/loading.h"

// True once the intro has ended.
bool RunIntro(float dt)
{
    if (!g_gameApp.introStarted)
    {
        g_gameApp.introStarted = true;
        g_gameApp.introTimer = 0.0f;
        dt = 0.0f;
    }
    g_gameApp.introTimer += dt;
    if (g_gameApp.introTimer > 0.75f)
        return true;

    float& brightness = g_gameApp.introBrightness;
    if (brightness > 0.0f)
    {
        brightness -= 500.0f * dt;
        if (brightness < 0.0f)
            return false;
    }
    else
    {
        brightness = 0.0f;
    }
    DrawIntroScreen(int(brightness));
    return false;
}
