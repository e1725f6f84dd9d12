// The release of everything at window destruction, in its order.
#include "app/framecalls.h"
#include "app/gameapp.h"

void CGameApp::Cleanup()
{
    SFrameCalls& c = g_frameCalls;
    c.releaseBalls();
    c.releaseSplinters();
    c.releaseBlockField();
    // The arena holds nothing to release.
    c.releaseMixers();
    c.releaseMachine();
    c.releaseLaserTowers();
    c.releaseEditor();
    c.releaseExplosions();
    c.releaseLasers();
    c.releaseMessages();
    c.releaseBonuses();
    c.releaseHelpMixers();
    c.releaseHelpBonuses();
    c.releaseTextures();
    c.releaseMouse();
    c.releaseKeyboard();
    c.shutdownSound();
    c.releaseEditorFont();
}
