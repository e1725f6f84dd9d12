/*
 * Holds the scene's light, rotation angles and camera set-up. TurnScene changes yaw and pitch from
 * mouse movement, and SceneRotation turns the stored angles into a matrix. InitSceneLight must
 * come before SetupSceneLight, because it clears the whole light, including the type and position
 * that the latter sets before handing the light to the device.
 */
#include "engine/scene.h"

#include "engine/appstate.h"

#include <cstring>

float g_sceneYaw = 0.0f;
float g_scenePitch = 0.0f;
float g_sceneRoll = 0.0f;
float g_cameraDistance = -168.0f;
D3DLIGHT9 g_sceneLight;
D3DXMATRIX g_viewMatrix;
D3DXMATRIX g_projectionMatrix;

namespace
{

constexpr float PLAY_YAW_LIMIT = 1.2566371f;  // 2 pi / 5
constexpr float PLAY_PITCH_MIN = -0.5235988f; // -pi / 6
constexpr float PLAY_PITCH_MAX = 1.3089969f;  // 5 pi / 12
constexpr float EDITOR_LIMIT = D3DX_PI / 2.0f;
constexpr float MOUSE_LOOK_SPEED = 0.01f;

float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace

void InitSceneLight()
{
    std::memset(&g_sceneLight, 0, sizeof(g_sceneLight));
    g_sceneLight.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    g_sceneLight.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    g_sceneLight.Ambient = {0.0f, 0.0f, 0.0f, 1.0f};
    g_sceneLight.Range = 1000.0f;
    g_app.device->SetRenderState(D3DRS_LIGHTING, TRUE);
}

void SetupSceneLight()
{
    IDirect3DDevice9* device = g_app.device;
    g_sceneLight.Type = D3DLIGHT_POINT;
    g_sceneLight.Position = {0.0f, 0.0f, -300.0f};
    // Constant attenuation of 1 with the other terms 0 gives full brightness at any distance
    // within Range.
    g_sceneLight.Attenuation0 = 1.0f;
    g_sceneLight.Attenuation1 = 0.0f;
    g_sceneLight.Attenuation2 = 0.0f;
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 0.0f, 0.0f, -300.0f);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetLight(0, &g_sceneLight);
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0x00484848);
}

void BuildCamera(float distance, bool play, bool shaking, float shakeValue, UINT width, UINT height,
                 D3DXMATRIX* view, D3DXMATRIX* projection)
{
    // In play the camera height follows the distance: -220 gives 0, and -168 gives 52 * -0.15 =
    // -7.8. Eye and target share the height, so the view stays level.
    const float h = play ? (distance + 220.0f) * -0.15f : 0.0f;
    D3DXVECTOR3 eye(0.0f, h, distance);
    D3DXVECTOR3 at(0.0f, h, 0.0f);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    if (shaking)
    {
        const D3DXVECTOR3 shake(0.2f * shakeValue, 1.5f * shakeValue, 0.4f * shakeValue);
        // Moving eye and target by the same amount shifts the picture without turning the view.
        eye += shake;
        at += shake;
    }
    D3DXMatrixLookAtLH(view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(projection, D3DX_PI / 4.0f, (float)width / (float)height, 50.0f,
                               5000.0f);
}

void TurnScene(int gameState, float dx, float dy)
{
    if (dx != 0.0f)
        g_sceneYaw -= dx * MOUSE_LOOK_SPEED;
    if (dy != 0.0f)
        g_scenePitch -= dy * MOUSE_LOOK_SPEED;
    // Limits apply after the turn, and also without movement, so angles left over from another
    // state are pulled into range. States other than these two have no limits. In play, yaw stays
    // within 72 degrees either way and pitch between -30 and 75.
    if (gameState == GAME_STATE_PLAY)
    {
        g_sceneYaw = Clamp(g_sceneYaw, -PLAY_YAW_LIMIT, PLAY_YAW_LIMIT);
        g_scenePitch = Clamp(g_scenePitch, PLAY_PITCH_MIN, PLAY_PITCH_MAX);
    }
    else if (gameState == GAME_STATE_EDITOR)
    {
        g_sceneYaw = Clamp(g_sceneYaw, -EDITOR_LIMIT, EDITOR_LIMIT);
        g_scenePitch = Clamp(g_scenePitch, -EDITOR_LIMIT, EDITOR_LIMIT);
    }
}

D3DXMATRIX* SceneRotation(D3DXMATRIX* out)
{
    // D3DX applies roll first, then pitch, then yaw.
    return D3DXMatrixRotationYawPitchRoll(out, g_sceneYaw, g_scenePitch, g_sceneRoll);
}
