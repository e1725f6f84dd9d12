/*
 * Pins down how the scene is viewed and lit: mouse deltas become limited angles, a camera distance
 * becomes view and projection matrices, and the light and intro presets reach the device or the
 * globals. The state is largely global, so the tests set what they depend on, call the function
 * and read the globals or the device back. The material test at the end needs no device and checks
 * how packed colours and vectors are filled in.
 */
#include "engine/material.h"
#include "frame_fixture.h"
#include "game/camera.h"
#include "game/machine.h"

#include <cmath>

namespace
{

using Scene = FrameTest;

TEST_F(Scene, MouseLookLimitsByState)
{
    // One unit of mouse travel turns the view by -0.01 radians, so (10, -20) gives yaw -0.1 and
    // pitch 0.2. Play stops yaw at 0.4 pi either way and pitch at -pi/6 and 5 pi/12, the editor
    // stops both at pi/2, and the menu and pause rows pass through unclamped.
    struct
    {
        int state;
        float dx, dy, yaw, pitch;
    } cases[] = {
        {GAME_STATE_PLAY, -1000, -1000, 1.2566371f, 1.3089969f},
        {GAME_STATE_PLAY, 1000, 1000, -1.2566371f, -0.5235988f},
        {GAME_STATE_PLAY, 10, -20, -0.1f, 0.2f},
        {GAME_STATE_EDITOR, -1000, 1000, D3DX_PI / 2, -D3DX_PI / 2},
        {GAME_STATE_MENU, -1000, 1000, 10.0f, -10.0f},
        {GAME_STATE_PAUSE, 500, 0, -5.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        g_sceneYaw = g_scenePitch = 0.0f;
        // A non-zero roll shows that turning leaves it alone.
        g_sceneRoll = 0.25f;
        TurnScene(c.state, c.dx, c.dy);
        EXPECT_FLOAT_EQ(g_sceneYaw, c.yaw) << c.state << " " << c.dx;
        EXPECT_FLOAT_EQ(g_scenePitch, c.pitch) << c.state << " " << c.dy;
        EXPECT_FLOAT_EQ(g_sceneRoll, 0.25f);
    }
}

TEST_F(Scene, MouseLookNeedsTheRightButtonAndNoFlyIn)
{
    g_input.mouseState = {};
    g_input.mouseState.lX = -50;
    g_input.mouseState.lY = 30;
    UpdateMouseLook();
    EXPECT_EQ(g_sceneYaw, 0.0f); // no button

    // DirectInput sets the high bit of a button's byte while it is held; index 1 is the right
    // button.
    g_input.mouseState.rgbButtons[1] = 0x80;
    g_game.introCamera = INTRO_PATH_1;
    UpdateMouseLook();
    EXPECT_EQ(g_sceneYaw, 0.0f); // fly-in running

    // With both conditions met the same deltas apply: -50 gives 0.5 and 30 gives -0.3.
    g_game.introCamera = INTRO_NONE;
    UpdateMouseLook();
    EXPECT_FLOAT_EQ(g_sceneYaw, 0.5f);
    EXPECT_FLOAT_EQ(g_scenePitch, -0.3f);
    // The input state is global, so the held button must not leak into code that runs later.
    g_input.mouseState = {};
}

TEST_F(Scene, CameraHeightOnlyInPlayShakeAndAspect)
{
    D3DXMATRIX view, projection;
    BuildCamera(-168.0f, false, false, 0.0f, 1024, 768, &view, &projection);
    // Outside play the eye is (0, 0, -168) looking along +z: the origin lands in front of it.
    D3DXVECTOR3 origin(0, 0, 0), seen;
    D3DXVec3TransformCoord(&seen, &origin, &view);
    EXPECT_NEAR(seen.x, 0, 1e-4);
    EXPECT_NEAR(seen.y, 0, 1e-4);
    EXPECT_NEAR(seen.z, 168, 1e-3);
    // The ratio of the two scales is the aspect, and _22 is the cotangent of half the vertical
    // field of view, which is 45 degrees in full.
    EXPECT_NEAR(projection._22 / projection._11, 1024.0f / 768.0f, 1e-5);
    EXPECT_NEAR(projection._22, 1.0f / std::tan(D3DX_PI / 8), 1e-5);
    // Near 50 and far 5000 map to depth 0 and 1.
    D3DXVECTOR3 nearPoint(0, 0, 50), farPoint(0, 0, 5000), depth;
    D3DXVec3TransformCoord(&depth, &nearPoint, &projection);
    EXPECT_NEAR(depth.z, 0, 1e-5);
    D3DXVec3TransformCoord(&depth, &farPoint, &projection);
    EXPECT_NEAR(depth.z, 1, 1e-5);

    // In play the camera rises to h = (d + 220) x -0.15 and looks level.
    BuildCamera(-168.0f, true, false, 0.0f, 800, 600, &view, &projection);
    D3DXVec3TransformCoord(&seen, &origin, &view);
    // With d = -168, h is 52 x -0.15 = -7.8; the eye sits there, so the origin appears at +7.8.
    EXPECT_NEAR(seen.y, 7.8f, 1e-4);
    EXPECT_NEAR(seen.z, 168, 1e-3);

    // The shake moves eye and target by (0.2 v, 1.5 v, 0.4 v).
    BuildCamera(-168.0f, false, true, 2.0f, 1024, 768, &view, &projection);
    D3DXVec3TransformCoord(&seen, &origin, &view);
    // With v = 2 the eye shifts by (0.4, 3, 0.8), so the origin shifts the opposite way; the view
    // does not rotate because the target moves too.
    EXPECT_NEAR(seen.x, -0.4f, 1e-4);
    EXPECT_NEAR(seen.y, -3.0f, 1e-4);
    EXPECT_NEAR(seen.z, 168 - 0.8f, 1e-3);
}

TEST_F(Scene, SetupCameraFollowsTheBackBufferAndSetsTheTransforms)
{
    // This size has an aspect of 1.25, so a fixed 4:3 projection would fail.
    g_app.backBufferDesc.Width = 1280;
    g_app.backBufferDesc.Height = 1024;
    SetupCamera();
    D3DMATRIX set;
    g_app.device->GetTransform(D3DTS_PROJECTION, &set);
    EXPECT_NEAR(set._22 / set._11, 1.25f, 1e-5);
    EXPECT_EQ(std::memcmp(&set, &g_projectionMatrix, sizeof set), 0);
    g_app.device->GetTransform(D3DTS_VIEW, &set);
    EXPECT_EQ(std::memcmp(&set, &g_viewMatrix, sizeof set), 0);
}

TEST_F(Scene, LightIsAPointLightBeforeTheField)
{
    InitSceneLight();
    SetupSceneLight();
    D3DLIGHT9 light{};
    ASSERT_EQ(g_app.device->GetLight(0, &light), D3D_OK);
    EXPECT_EQ(light.Type, D3DLIGHT_POINT);
    EXPECT_FLOAT_EQ(light.Position.z, -300.0f);
    EXPECT_FLOAT_EQ(light.Diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(light.Ambient.r, 0.0f);
    EXPECT_FLOAT_EQ(light.Range, 1000.0f);
    EXPECT_FLOAT_EQ(light.Attenuation0, 1.0f);
    BOOL enabled = FALSE;
    g_app.device->GetLightEnable(0, &enabled);
    EXPECT_TRUE(enabled);
    DWORD value = 0;
    g_app.device->GetRenderState(D3DRS_AMBIENT, &value);
    // The grey base light comes from this render state, since the light's own ambient is zero.
    EXPECT_EQ(value, 0x484848u);
    g_app.device->GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, (DWORD)TRUE);
}

TEST_F(Scene, IntroCameraPresets)
{
    struct
    {
        int type;
        float yaw, pitch, distance;
    } cases[] = {
        {1, 0.0f, 2.5132742f, -300.0f},
        {2, -D3DX_PI, 1.7951958f, -425.0f},
        {3, D3DX_PI, D3DX_PI, -150.0f},
    };
    for (const auto& c : cases)
    {
        g_game.levelCameraDistance = 100.0f;
        // A preset must clear this roll.
        g_sceneRoll = 0.5f;
        g_game.StartIntroCamera(c.type);
        EXPECT_FLOAT_EQ(g_sceneYaw, c.yaw) << c.type;
        EXPECT_FLOAT_EQ(g_scenePitch, c.pitch) << c.type;
        EXPECT_FLOAT_EQ(g_sceneRoll, 0.0f) << c.type;
        EXPECT_FLOAT_EQ(g_cameraDistance, c.distance) << c.type;
        EXPECT_EQ(g_game.introCamera, c.type);
    }
    // Other types change nothing.
    for (int type : {0, 4, -1})
    {
        // No preset produces these values, so they survive only if nothing is written.
        g_sceneYaw = 0.1f;
        g_cameraDistance = -170.0f;
        g_game.introCamera = INTRO_NONE;
        g_game.StartIntroCamera(type);
        EXPECT_FLOAT_EQ(g_sceneYaw, 0.1f);
        EXPECT_FLOAT_EQ(g_cameraDistance, -170.0f);
        EXPECT_EQ(g_game.introCamera, INTRO_NONE);
    }
}

TEST(Material, FromColourAndWithASpecularLevel)
{
    D3DMATERIAL9 m;
    EXPECT_EQ(MaterialFromColor(&m, 0xFFBBBBBB), &m);
    EXPECT_NEAR(m.Diffuse.r, 0.73333f, 1e-5);
    EXPECT_NEAR(m.Diffuse.g, 0.73333f, 1e-5);
    EXPECT_NEAR(m.Ambient.b, 0.73333f, 1e-5);
    EXPECT_FLOAT_EQ(m.Diffuse.a, 1.0f);
    EXPECT_FLOAT_EQ(m.Specular.r, 1.0f);
    EXPECT_FLOAT_EQ(m.Specular.a, 0.0f);
    EXPECT_FLOAT_EQ(m.Emissive.g, 0.0f);
    EXPECT_FLOAT_EQ(m.Power, 100.0f);

    // 0x88FF0011 is alpha 136, red 255, green 0 and blue 17, each divided by 255.
    MaterialFromColorSpec(&m, 0x88FF0011, 0.25f);
    EXPECT_FLOAT_EQ(m.Diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(m.Diffuse.g, 0.0f);
    EXPECT_NEAR(m.Ambient.b, 17.0f / 255.0f, 1e-6);
    EXPECT_NEAR(m.Ambient.a, 136.0f / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(m.Specular.g, 0.25f);
    EXPECT_FLOAT_EQ(m.Specular.a, 0.0f);

    D3DXVECTOR3 v;
    EXPECT_EQ(SetVector3(&v, 1, -2, 3), &v);
    EXPECT_EQ(v, D3DXVECTOR3(1, -2, 3));
}

} // namespace
