// The frame of the game started on the null backends: each test sets the owners' state, runs
// frames with keys held, and reads the owners and the platform's recorders.
#pragma once

#include "app/frame.h"
#include "app/gameapp.h"
#include "engine/font.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/sound.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/camera.h"
#include "game/field.h"
#include "game/game.h"
#include "game/machine.h"
#include "menu/menu.h"
#include "menu/pause.h"
#include "platform/d3dx9/d3dx9.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/test_api.h"
#include "support/null_game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

class FrameTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { qv::test::NullGame::Start(); }
    static void TearDownTestSuite() { qv::test::NullGame::Stop(); }

    void SetUp() override
    {
        g_app.active = true;
        g_app.gameState = GAME_STATE_PLAY;
        g_app.currentPlayer = 0;
        g_app.editorEnabled = 0;
        g_gameApp.frameTime = 0.02f;
        g_game.introCamera = INTRO_NONE;
        g_game.gameOver = false;
        g_game.score = 0;
        g_game.displayedScore = 0;
        g_game.levelCompleteCountdown = 0;
        g_field = CField();
        // A hidden block far behind the field keeps the level in play (an empty field is
        // complete); it is not drawn and no ball meets it.
        g_blockField.Clear();
        g_blockField.AddBlock(0, 0, 600)->SetColor(0x00FFFFFF);
        g_sceneYaw = g_scenePitch = g_sceneRoll = 0.0f;
        g_cameraDistance = -168.0f;
        g_zoomDistance = ZOOM_START;
        g_pausedState = GAME_STATE_PLAY;
        g_balls.RemoveAll();
        // No time without a ball yet: a life lost in a test's frames would end the game, and
        // a held key would then end its game-over pause.
        g_balls.noBallStart = 0;
        g_input.wheel = 0.0f;
        g_input.mouseState = {};
        g_input.pressedKey = SInputRepeat{};
        g_input.clickedButton = SInputRepeat{};
        g_input.clickedButton.last = -1;
        g_input.typedKey = SInputRepeat{};
        std::memset(g_input.keys, 0, sizeof g_input.keys);
        g_menu->SetScreen("");
        Resume()->visible = false;
        Resume()->hovered = false;
        qv::test::RecordMeshDraws(true);
        qv::test::RecordSpriteDraws(true);
    }

    void TearDown() override
    {
        g_blockField.Clear();
        qv::test::RecordMeshDraws(false);
        qv::test::RecordSpriteDraws(false);
        g_input.SetMouseExclusive(true);
        std::memset(g_input.keys, 0, sizeof g_input.keys);
        g_input.mouseState = {};
    }

    // One frame with the given keys held; the draws it made are kept.
    void Frame(std::set<int> keys = {}, float frameTime = 0.02f)
    {
        std::memset(g_input.keys, 0, sizeof g_input.keys);
        for (int key : keys)
            g_input.keys[key] = 0x80;
        qv::test::TakeMeshDraws();
        qv::test::TakeSpriteDraws();
        qv::test::AdvanceClock(frameTime);
        g_gameApp.frameTime = frameTime;
        g_gameApp.Frame();
        meshes = qv::test::TakeMeshDraws();
        sprites = qv::test::TakeSpriteDraws();
    }

    CMenuItem* Resume() const { return g_menu->FindItem(g_menu->Text(MENU_MAIN, 6)); }
    bool AtRoot() const { return g_menu->currentScreen == nullptr; }
    bool MouseExclusive() const
    {
        return qv::test::CooperativeLevel(g_input.mouse) & DISCL_EXCLUSIVE;
    }

    // Subset draws of a model of the general model set in the last frame.
    int ModelDraws(int model) const
    {
        const CMeshObject* object = g_machine.models.Find(model);
        int n = 0;
        for (const auto& d : meshes)
            n += object && d.mesh == object->deviceMesh;
        return n;
    }
    int SpritesOf(IDirect3DTexture9* texture) const
    {
        int n = 0;
        for (const auto& s : sprites)
            n += s.texture == texture;
        return n;
    }
    bool DrewAnything() const { return !meshes.empty() || !sprites.empty(); }

    // A ball in flight in the middle of the arena.
    SBall* FlyingBall()
    {
        g_balls.AddBall(D3DXVECTOR3(0.0f, 1.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f), false);
        SBall* ball = static_cast<SBall*>(g_balls.list->head->item);
        ball->held = false;
        return ball;
    }

    // A fly-in that is still turning toward the level, its camera moving up to the distance.
    void FlyInToDistance(float distance)
    {
        g_game.introCamera = INTRO_PATH_2;
        g_game.levelCameraDistance = distance;
        g_sceneYaw = -1.0f;
    }

    std::vector<qv::test::MeshDrawRecord> meshes;
    std::vector<qv::test::SpriteDrawRecord> sprites;
};
