// The frame on a null device with every call into other subsystems replaced by a recorder.
#pragma once

#include "app/frame.h"
#include "app/framecalls.h"
#include "app/gameapp.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "game/camera.h"
#include "game/field.h"
#include "game/game.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/test_api.h"
#include "support/device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(qvtest::CreateNullDevice(&d3d, &dev), D3D_OK);
        saved.device = g_app.device;
        saved.window = g_app.mainWindow;
        g_app.device = dev;
        g_app.mainWindow = nullptr;
        g_app.active = true;
        g_app.gameState = GAME_STATE_PLAY;
        g_gameApp.frameTime = 0.02f;
        g_app.currentPlayer = 0;
        g_app.editorEnabled = 0;
        std::memset(&g_game, 0, sizeof(g_game));
        g_field = CField();
        g_sceneYaw = g_scenePitch = g_sceneRoll = 0.0f;
        g_cameraDistance = -168.0f;
        g_zoomDistance = ZOOM_START;
        g_pausedState = GAME_STATE_PLAY;
        g_input.wheel = 0.0f;
        Record();
    }

    void TearDown() override
    {
        ResetFrameCalls();
        g_app.device = saved.device;
        g_app.mainWindow = saved.window;
        g_app.active = false;
        SAFE_RELEASE(dev);
        SAFE_RELEASE(d3d);
    }

    // Every entry writes its name into the log; the queries answer from the fixture's fields.
    void Record()
    {
        SFrameCalls& c = g_frameCalls;
#define QV_LOG_ACTION(name) c.name = [this] { log.push_back(#name); }
#define QV_LOG_STEP(name)                                                                          \
    c.name = [this](float dt)                                                                      \
    {                                                                                              \
        log.push_back(#name);                                                                      \
        steps.push_back(dt);                                                                       \
    }
        c.keyPressed = [this](int key)
        {
            asked.push_back(key);
            return pressed.count(key) != 0;
        };
        c.readTypedChar = [this] { return typed; };
        c.buttonClicked = [this](int button) { return button == clickedButton; };
        c.axis = [](int axis) { return axis == 1 ? 100.0f : axis == 2 ? 200.0f : 0.0f; };
        c.setMouseExclusive = [this](bool exclusive)
        { log.push_back(exclusive ? "mouseExclusive" : "mouseShared"); };
        QV_LOG_ACTION(unacquireMouse);
        QV_LOG_ACTION(pauseSound);
        QV_LOG_ACTION(startMusic);
        QV_LOG_ACTION(toggleMusicOrder);
        QV_LOG_ACTION(resetDevice);
        QV_LOG_ACTION(rebuildDevice);
        QV_LOG_ACTION(updateMouseLook);
        QV_LOG_ACTION(setupSceneLight);
        QV_LOG_ACTION(setupCamera);
        QV_LOG_ACTION(typeName);
        c.showPauseMenu = [this](bool toRoot)
        { log.push_back(toRoot ? "pauseMenuAtRoot" : "pauseMenu"); };
        QV_LOG_STEP(animateFont);
        QV_LOG_STEP(animateMenu);
        QV_LOG_STEP(drawMenuScreens);
        c.handleMenuInput = [this]
        {
            log.push_back("handleMenuInput");
            if (menuStartsGame)
                g_app.gameState = GAME_STATE_PLAY;
        };
        QV_LOG_ACTION(updateMenuHover);
        QV_LOG_STEP(drawMenu);
        QV_LOG_STEP(drawMenuTexts);
        c.menuScale = [](float& sx, float& sy)
        {
            sx = 0.5f;
            sy = 0.25f;
        };
        c.drawCursor = [this](float x, float y, float sx, float sy, D3DCOLOR colour)
        {
            log.push_back("drawCursor");
            cursor = {x, y, sx, sy, (float)(colour == 0xFFFFFFFF)};
        };
        QV_LOG_ACTION(onCreatePlayer);
        c.finishGameOver = [this]
        {
            log.push_back("finishGameOver");
            g_game.gameOver = false;
        };
        c.intro = [this](float)
        {
            log.push_back("intro");
            return introEnds;
        };
        QV_LOG_STEP(updateBlockField);
        c.updateMachine = [this](float dt)
        {
            log.push_back("updateMachine");
            stepFrameTimes.push_back(g_gameApp.frameTime);
            (void)dt;
        };
        QV_LOG_STEP(updateGame);
        QV_LOG_STEP(updateBalls);
        QV_LOG_STEP(updateSplinters);
        QV_LOG_STEP(updateBonuses);
        QV_LOG_STEP(updateExplosions);
        QV_LOG_STEP(updateLaserTowers);
        QV_LOG_STEP(updateLasers);
        QV_LOG_STEP(updateMessages);
        QV_LOG_STEP(updateMixers);
        QV_LOG_STEP(updateBreakApart);
        QV_LOG_ACTION(drawSky);
        QV_LOG_ACTION(drawMixers);
        QV_LOG_ACTION(renderBase);
        QV_LOG_ACTION(renderLaserTowers);
        QV_LOG_ACTION(renderBalls);
        QV_LOG_ACTION(renderSplinters);
        QV_LOG_ACTION(renderBlocks);
        QV_LOG_ACTION(renderMachine);
        QV_LOG_ACTION(drawBreakApart);
        QV_LOG_ACTION(drawShadows);
        QV_LOG_ACTION(renderBonuses);
        QV_LOG_ACTION(drawSideLines);
        c.drawMessages = [this]
        {
            log.push_back("drawMessages");
            softwareVp.push_back(dev->GetSoftwareVertexProcessing());
        };
        c.renderTraces = [this]
        {
            log.push_back("renderTraces");
            softwareVp.push_back(dev->GetSoftwareVertexProcessing());
        };
        QV_LOG_ACTION(renderMachineEffects);
        QV_LOG_ACTION(renderLasers);
        c.renderExplosions = [this]
        {
            log.push_back("renderExplosions");
            softwareVp.push_back(dev->GetSoftwareVertexProcessing());
        };
        c.drawHud = [this]
        {
            log.push_back("drawHud");
            softwareVp.push_back(dev->GetSoftwareVertexProcessing());
            EaseCameraToZoom(g_gameApp.frameTime);
        };
        QV_LOG_STEP(editorFrame);
        QV_LOG_ACTION(releaseBalls);
        QV_LOG_ACTION(releaseSplinters);
        QV_LOG_ACTION(releaseBlockField);
        QV_LOG_ACTION(releaseMixers);
        QV_LOG_ACTION(releaseMachine);
        QV_LOG_ACTION(releaseLaserTowers);
        QV_LOG_ACTION(releaseEditor);
        QV_LOG_ACTION(releaseExplosions);
        QV_LOG_ACTION(releaseLasers);
        QV_LOG_ACTION(releaseMessages);
        QV_LOG_ACTION(releaseBonuses);
        QV_LOG_ACTION(releaseHelpMixers);
        QV_LOG_ACTION(releaseHelpBonuses);
        QV_LOG_ACTION(releaseTextures);
        QV_LOG_ACTION(releaseMouse);
        QV_LOG_ACTION(releaseKeyboard);
        QV_LOG_ACTION(shutdownSound);
        QV_LOG_ACTION(releaseEditorFont);
#undef QV_LOG_ACTION
#undef QV_LOG_STEP
    }

    // One frame with the given keys pressed.
    void Frame(std::set<int> keys = {}, float frameTime = 0.02f)
    {
        pressed = std::move(keys);
        asked.clear();
        log.clear();
        steps.clear();
        stepFrameTimes.clear();
        softwareVp.clear();
        g_gameApp.frameTime = frameTime;
        g_gameApp.Frame();
    }

    // The entries of the log that appear in names, in log order.
    std::vector<std::string> Only(const std::vector<std::string>& names) const
    {
        std::vector<std::string> out;
        for (const std::string& entry : log)
            for (const std::string& n : names)
                if (entry == n)
                    out.push_back(entry);
        return out;
    }

    int Count(const std::string& name) const
    {
        int n = 0;
        for (const std::string& entry : log)
            n += entry == name;
        return n;
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    struct
    {
        IDirect3DDevice9* device;
        HWND window;
    } saved{};

    std::vector<std::string> log;
    std::vector<float> steps;
    std::vector<float> stepFrameTimes;
    std::vector<BOOL> softwareVp;
    std::vector<int> asked;
    std::set<int> pressed;
    char typed = 0;
    int clickedButton = -1;
    bool introEnds = false;
    bool menuStartsGame = false;
    std::vector<float> cursor;
};
