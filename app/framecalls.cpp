/*
 * Fills g_frameCalls, a table of callable entries that lets its callers reach input, sound, menu,
 * game objects and drawing without naming the objects that do the work. ResetFrameCalls binds the
 * entries to global objects, free functions or empty functions, and g_frameCallsReady runs it
 * during static initialisation. Binding only stores the callables; the lambdas look up their
 * objects when they are called, so the table can be filled before device, menu or editor font
 * exist.
 */
#include "app/framecalls.h"

#include "app/frame.h"
#include "app/gameapp.h"
#include "app/hud.h"
#include "engine/font.h"
#include "engine/gdifont.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/sound.h"
#include "fx/explosions.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/camera.h"
#include "game/field.h"
#include "game/game.h"
#include "game/machine.h"
#include "game/sky.h"
#include "menu/menu.h"

// Must stay above g_frameCallsReady: objects in one source file are initialised in order of
// definition, and the table has to be constructed before ResetFrameCalls assigns to it.
SFrameCalls g_frameCalls;

namespace
{

// Entries whose owners are not built yet.
void Nothing() {}
void NothingFor(float) {}

// Reads the pointer at every call, because the entries are bound before the device is created and
// a pointer taken at that time would be of no use.
IDirect3DDevice9* Device()
{
    return g_app.device;
}

// The font gives up its device objects and glyph texture while it still exists, and is deleted
// last. Clearing the pointer makes a second call return at the test instead of deleting twice.
void ReleaseEditorFont()
{
    if (!g_editorFont)
        return;
    g_editorFont->InvalidateDevice();
    g_editorFont->ReleaseGlyphTexture();
    delete g_editorFont;
    g_editorFont = nullptr;
}

} // namespace

void ResetFrameCalls()
{
    SFrameCalls& c = g_frameCalls;
    c.keyPressed = [](int key) { return g_input.IsKeyPressed(key); };
    c.readTypedChar = [] { return g_input.ReadTypedChar(); };
    c.buttonClicked = [](int button) { return g_input.IsButtonClicked(button); };
    c.axis = [](int axis) { return g_input.GetAxis(axis); };
    c.setMouseExclusive = [](bool exclusive) { g_input.SetMouseExclusive(exclusive); };
    // The mouse pointer can be null, in which case there is nothing to let go.
    c.unacquireMouse = []
    {
        if (g_input.mouse)
            g_input.mouse->Unacquire();
    };
    c.pauseSound = [] { g_sound.Pause(); };
    // musicIndex is read when the entry is called, so the track selected at that moment plays.
    c.startMusic = [] { g_sound.Play(g_sound.musicIndex, true, true); };
    c.toggleMusicOrder = [] { g_sound.ToggleMusicOrder(); };
    // Until the full recovery exists, a device that came back from a loss is reset in place.
    c.resetDevice = [] { g_gameApp.ResetDevice(); };
    c.rebuildDevice = Nothing;

    c.updateMouseLook = UpdateMouseLook;
    c.setupSceneLight = SetupSceneLight;
    c.setupCamera = SetupCamera;

    c.typeName = Nothing;
    // The item is found by its displayed text, entry 6 of MENU_MAIN, so the lookup follows
    // whatever text the menu holds. Without a menu, or without a matching item, nothing is made
    // visible.
    c.showPauseMenu = [](bool toRoot)
    {
        if (!g_menu)
            return;
        if (toRoot)
            g_menu->SetScreen("");
        if (CMenuItem* resume = g_menu->FindItem(g_menu->Text(MENU_MAIN, 6)))
            resume->visible = true;
    };
    c.animateFont = [](float dt) { g_font.Animate(dt); };
    c.animateMenu = [](float dt)
    {
        if (g_menu)
            g_menu->Animate(dt);
    };
    c.drawMenuScreens = NothingFor;
    c.handleMenuInput = []
    {
        if (g_menu)
            g_menu->HandleInput();
    };
    c.updateMenuHover = []
    {
        if (g_menu)
            g_menu->UpdateHover();
    };
    c.drawMenu = [](float dt)
    {
        if (g_menu)
            g_menu->Draw(dt);
    };
    c.drawMenuTexts = NothingFor;
    // Hands back both scales through its reference parameters; drawCursor expects such a pair as
    // arguments.
    c.menuScale = [](float& scaleX, float& scaleY)
    {
        scaleX = g_app.uiScaleX;
        scaleY = g_app.uiScaleY;
    };
    c.drawCursor = [](float x, float y, float scaleX, float scaleY, D3DCOLOR colour)
    { g_font.DrawCursor(x, y, scaleX, scaleY, colour); };
    c.onCreatePlayer = Nothing;
    c.finishGameOver = Nothing;
    c.intro = RunIntro;

    c.updateBlockField = NothingFor;
    c.updateMachine = [](float dt) { g_machine.Update(dt); };
    // introCamera is passed with its value at each call, not the one it had when the table was
    // filled.
    c.updateGame = [](float dt) { g_game.Update(dt, g_game.introCamera); };
    c.updateBalls = [](float dt) { g_balls.Update(dt); };
    c.updateSplinters = NothingFor;
    c.updateBonuses = NothingFor;
    c.updateExplosions = [](float dt) { g_explosions.Update(dt); };
    c.updateLaserTowers = NothingFor;
    c.updateLasers = NothingFor;
    c.updateMessages = NothingFor;
    c.updateMixers = NothingFor;
    c.updateBreakApart = [](float dt) { g_machine.UpdateBreakApart(dt); };

    c.drawSky = [] { DrawSky(Device()); };
    c.drawMixers = Nothing;
    c.renderBase = [] { g_field.RenderBase(); };
    c.renderLaserTowers = Nothing;
    // Takes no time step and so passes on the application's frameTime, while updateBalls uses the
    // step its caller gives.
    c.renderBalls = [] { g_balls.Render(g_gameApp.frameTime); };
    c.renderSplinters = Nothing;
    c.renderBlocks = Nothing;
    c.renderMachine = [] { g_machine.Render(Device()); };
    c.drawBreakApart = [] { g_machine.DrawBreakApart(Device()); };
    c.drawShadows = [] { g_font.DrawShadows(Device()); };
    c.renderBonuses = Nothing;
    c.drawSideLines = [] { g_machine.DrawSideLines(Device()); };
    c.drawMessages = Nothing;
    c.renderTraces = [] { g_balls.RenderTraces(); };
    c.renderMachineEffects = [] { g_machine.effects.Render(Device()); };
    c.renderLasers = Nothing;
    c.renderExplosions = [] { g_explosions.Render(Device()); };
    c.drawHud = [] { DrawHud(g_gameApp.frameTime); };

    c.editorFrame = NothingFor;

    // The order of these assignments has no effect; CGameApp::Cleanup sets the order of release.
    // It calls the entries without testing them, so each one needs a target even when that target
    // does nothing.
    c.releaseBalls = [] { g_balls.Release(); };
    c.releaseSplinters = Nothing;
    c.releaseBlockField = [] { g_blockField.Release(); };
    c.releaseMixers = Nothing;
    c.releaseMachine = [] { g_machine.Release(); };
    c.releaseLaserTowers = Nothing;
    c.releaseEditor = Nothing;
    c.releaseExplosions = [] { g_explosions.Release(); };
    c.releaseLasers = Nothing;
    c.releaseMessages = Nothing;
    c.releaseBonuses = Nothing;
    c.releaseHelpMixers = Nothing;
    c.releaseHelpBonuses = Nothing;
    c.releaseTextures = [] { g_font.ReleaseTextures(); };
    c.releaseMouse = [] { g_input.ReleaseMouse(); };
    c.releaseKeyboard = [] { g_input.ReleaseKeyboard(); };
    c.shutdownSound = [] { g_sound.Shutdown(); };
    c.releaseEditorFont = ReleaseEditorFont;
}

namespace
{
// The entries are in place before anything runs.
const bool g_frameCallsReady = (ResetFrameCalls(), true);
} // namespace
