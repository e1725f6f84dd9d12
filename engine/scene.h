// The scene: the rotation every world matrix ends with, the camera's distance and matrices and
// the light.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"

extern float g_sceneYaw, g_scenePitch, g_sceneRoll; // radians
extern float g_cameraDistance;                      // the camera's z, negative
extern D3DLIGHT9 g_sceneLight;
extern D3DXMATRIX g_viewMatrix, g_projectionMatrix; // of the last SetupCamera

void InitSceneLight();
void SetupSceneLight();
// The turn of mouse look by a raw mouse movement, within the limits of the game state.
void TurnScene(int gameState, float dx, float dy);

// Yaw, pitch and roll of the scene as one matrix.
D3DXMATRIX* SceneRotation(D3DXMATRIX* out);
// View and projection of a camera at the given distance; height only in play, shaken by
// shakeValue when shaking.
void BuildCamera(float distance, bool play, bool shaking, float shakeValue, UINT width, UINT height,
                 D3DXMATRIX* view, D3DXMATRIX* projection);
