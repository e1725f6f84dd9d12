#include "engine/font.h"

// The splash pictures' own frame loop belongs to the loading sequence; until it is built the
// first load goes straight on to the loading screen.
void CFont::ShowSplashScreens(float scaleX, float scaleY, const D3DXIMAGE_INFO& splash1,
                              const D3DXIMAGE_INFO& splash2)
{
}
