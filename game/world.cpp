/*
 * Advances the world by one step and draws one frame of it. The state lives in the global owners,
 * and the two functions only fix the order in which these are called. In a step, each owner finds
 * the earlier ones already moved: the balls, for example, run after the block field and the bat.
 */
#include "game/world.h"

#include "engine/appstate.h"
#include "engine/font.h"
#include "fx/explosions.h"
#include "fx/messages.h"
#include "fx/splinters.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/bonuses.h"
#include "game/field.h"
#include "game/game.h"
#include "game/lasers.h"
#include "game/lasertowers.h"
#include "game/machine.h"
#include "game/mixers.h"
#include "game/sky.h"

void UpdateWorld(float dt)
{
    g_blockField.Update(dt);
    g_machine.Update(dt);
    g_game.Update(dt, g_game.introCamera);
    g_balls.Update(dt);
    g_splinters.Update(dt);
    g_bonuses.Update(g_app.device, dt, false);
    g_explosions.Update(dt);
    g_laserTowers.Update(dt);
    g_lasers.Update(dt);
    g_messages.Update(dt);
    g_mixers.Update(g_app.device, dt, true);
    g_machine.UpdateBreakApart(dt);
}

namespace
{

// The point-sprite effects' buffers are made for software vertex processing.
void DrawPointSpriteEffects(IDirect3DDevice9* device)
{
    // Direct3D 9 allows this switch only on a device created with mixed vertex processing. It must
    // go off again below, or later drawing would stay in software.
    device->SetSoftwareVertexProcessing(TRUE);
    g_balls.RenderTraces();
    g_machine.effects.Render(device);
    g_lasers.Render(device);
    g_explosions.Render(device);
    device->SetSoftwareVertexProcessing(FALSE);
}

} // namespace

void DrawWorld(IDirect3DDevice9* device, float frameTime)
{
    // The base plane before the sky, which fills only what the plane leaves.
    g_field.RenderBase();
    DrawSkyBehind(device);
    g_mixers.Draw(device);
    g_laserTowers.Render();
    g_balls.Render(frameTime);
    g_splinters.Render(device);
    g_blockField.Render(frameTime);
    g_machine.Render(frameTime);
    g_machine.DrawBreakApart(frameTime);
    // The blobs blend with the pixels already there, so the surfaces they darken must be drawn
    // before them. The bonuses follow, so that they are drawn over the blobs.
    g_font.DrawShadows(device);
    g_bonuses.Render(device);
    g_machine.DrawSideLines();
    g_messages.Draw();
    DrawPointSpriteEffects(device);
}
