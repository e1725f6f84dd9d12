// The intro state's clock: the loading screen fades out over the first 0.75 s of frames.
#include "app/frame.h"
#include "app/gameapp.h"

// The fading picture itself belongs to the loading screen and is not drawn yet.
bool RunIntro(float dt)
{
    if (!g_app.introStarted)
    {
        g_app.introStarted = true;
        g_app.introTimer = 0.0f;
        dt = 0.0f;
    }
    g_app.introTimer += dt;
    return g_app.introTimer > 0.75f;
}
