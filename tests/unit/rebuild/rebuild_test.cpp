// Device loss and the rebuild on the game started on the null backends: the full rebuild in new
// display choices under the loading screen, the frame's in-place reset of a full-screen device
// that comes back, the rebuild of one that stays lost, and the graphics screen's apply.
#include "engine/font.h"
#include "engine/gdifont.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "game/blockfield.h"
#include "game/machine.h"
#include "game/settings.h"
#include "menu/menu.h"
#include "menu/menucallbacks.h"
#include "platform/d3dx9/d3dx9.h"
#include "platform/dxut/dxut.h"
#include "support/null_game.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{

class DeviceRebuild : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { qv::test::NullGame::Start(); }
    static void TearDownTestSuite() { qv::test::NullGame::Stop(); }

    void SetUp() override
    {
        g_app.active = true;
        g_app.gameState = GAME_STATE_MENU;
        g_app.deviceLost = false;
        g_app.rebuildRequest = false;
        qv::test::RecordSpriteDraws(true);
        qv::test::TakeSpriteDraws();
    }

    void TearDown() override
    {
        qv::test::SetFocusLost(false);
        qv::test::RecordSpriteDraws(false);
        // The start's choices again: a window of 1024x768 in 16-bit colour.
        Choose("1024x768", true, false);
        g_gameApp.RebuildDevice();
        UpdateDisplayLayout();
        g_app.deviceLost = false;
    }

    static int Entry(const char* name, bool bits32)
    {
        const int first = bits32 ? g_app.modeCount16 : 0;
        const int end = bits32 ? g_app.modeCount : g_app.modeCount16;
        for (int i = first; i < end; ++i)
            if (std::strcmp(g_app.modeNames[i], name) == 0)
                return i;
        ADD_FAILURE() << "no entry " << name;
        return 0;
    }

    static void Choose(const char* name, bool windowed, bool bits32)
    {
        g_app.modeIndex = Entry(name, bits32);
        g_app.windowed = windowed;
        g_app.use32Bit = bits32;
    }

    // The loading screens drawn since the last look, by the progress their bars show.
    static std::vector<int> Progress()
    {
        std::vector<int> shown;
        for (const auto& d : qv::test::TakeSpriteDraws())
            if (d.texture && d.texture == g_font.loadingProgressBar && d.source.top == 32)
                shown.push_back(int(float(d.source.right) / 25.6f + 0.5f));
        return shown;
    }

    // A reference of the test's own on a device object: true when the game let go of its own.
    template <class T> static bool Released(T* held) { return held && held->Release() == 0; }
    template <class T> static T* Hold(T* object)
    {
        if (object)
            object->AddRef();
        return object;
    }

    // Textures of the kit, each held for the test (a managed texture does not keep the device
    // from a reset; a device mesh would).
    static std::vector<IDirect3DTexture9*> HoldTextures()
    {
        std::vector<IDirect3DTexture9*> held;
        for (IDirect3DTexture9* t :
             {g_font.loadingSky, g_font.fontTexture, g_font.panel, g_font.menuSky, g_font.cursor,
              g_font.ball, g_font.skies[0], g_font.planes[0], g_font.levelPages[0][0]})
        {
            EXPECT_NE(t, nullptr);
            held.push_back(Hold(t));
        }
        return held;
    }

    // Models of both sets without a device mesh (a reset goes through only once every device
    // mesh is gone, so a reset device without one of these had them all made again).
    static int ModelsWithoutDeviceMesh()
    {
        int missing = 0;
        for (CMeshList* list : {&g_machine.models, &g_blockField.meshList})
            for (SPtrListNode* n = list->list->head; n; n = n->next)
            {
                const CMeshObject* m = static_cast<CMeshObject*>(n->item);
                missing += m->systemMesh && !m->deviceMesh;
            }
        return missing;
    }

    static bool MouseAcquired()
    {
        DIMOUSESTATE2 state;
        return SUCCEEDED(g_input.mouse->GetDeviceState(sizeof state, &state));
    }

    static DWORD RenderState(D3DRENDERSTATETYPE state)
    {
        DWORD value = 0;
        g_app.device->GetRenderState(state, &value);
        return value;
    }

    // A full-screen device, rebuilt into it.
    static void GoFullScreen()
    {
        Choose("1024x768", false, false);
        g_gameApp.RebuildDevice();
        Progress();
    }

    static void Frame()
    {
        qv::test::AdvanceClock(0.02);
        g_gameApp.frameTime = 0.02f;
        g_gameApp.Frame();
    }
};

int AudibleFrames()
{
    std::vector<float> mix(2 * 2048);
    qv::test::MixAudio(mix.data(), 2048);
    return int(std::count_if(mix.begin(), mix.end(), [](float v) { return v != 0.0f; }));
}

TEST_F(DeviceRebuild, NewModeReloadsEveryTextureAndModelUnderTheLoadingScreen)
{
    const std::vector<IDirect3DTexture9*> held = HoldTextures();
    const int defaultPool = qv::test::LiveDefaultPoolResources();
    g_sound.Play(g_sound.musicIndex, true, true);
    g_sound.Pause();
    g_input.mouse->Unacquire();
    g_app.device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    g_app.deviceLost = true;
    qv::test::AdvanceClock(5.0);

    Choose("1280x1024", true, true);
    g_gameApp.RebuildDevice();

    // The texture loader's own screens, then the models'.
    EXPECT_EQ(Progress(), (std::vector<int>{1, 2, 3, 7, 8, 9, 10}));
    for (IDirect3DTexture9* t : held)
        EXPECT_TRUE(Released(t));
    EXPECT_EQ(ModelsWithoutDeviceMesh(), 0);
    EXPECT_NE(g_font.sprite, nullptr);
    EXPECT_NE(g_font.panel, nullptr);
    EXPECT_NE(g_editorFont->texture, nullptr);
    EXPECT_NE(g_editorFont->vertexBuffer, nullptr);
    EXPECT_EQ(qv::test::LiveDefaultPoolResources(), defaultPool);

    EXPECT_EQ(g_app.backBufferDesc.Width, 1280u);
    EXPECT_EQ(g_app.backBufferDesc.Height, 1024u);
    EXPECT_EQ(g_app.backBufferDesc.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(g_app.appliedModeIndex, g_app.modeIndex);
    EXPECT_TRUE(g_app.appliedWindowed);
    EXPECT_EQ(g_app.appliedHas32Bit, g_app.has32Bit);
    EXPECT_TRUE(g_app.active);
    // A device that was reset is no longer lost, and keeps the states of its creation.
    EXPECT_FALSE(g_app.deviceLost);
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), (DWORD)D3DCULL_NONE);
    EXPECT_EQ(RenderState(D3DRS_ZENABLE), (DWORD)D3DZB_TRUE);
    EXPECT_TRUE(MouseAcquired());
    EXPECT_GT(AudibleFrames(), 0);
    EXPECT_EQ(g_gameApp.prevTime, DXUTTimer(TIMER_GETABSOLUTETIME));
    g_sound.Play(g_sound.musicIndex, true, true);
    BASS_ChannelStop(g_sound.music);
}

TEST_F(DeviceRebuild, FullScreenDeviceComingBackIsResetInPlace)
{
    GoFullScreen();
    const std::vector<IDirect3DTexture9*> held = HoldTextures();
    g_input.mouse->Unacquire();
    // A state the frame's drawing leaves alone (the blocks set their cull mode).
    g_app.device->SetRenderState(D3DRS_DITHERENABLE, TRUE);

    // The focus goes and comes back between two frames: the device was lost all the same.
    qv::test::SetFocusLost(true);
    qv::test::SetFocusLost(false);
    g_app.deviceLost = true;
    Frame();

    // The textures stay; the device meshes and the editor's font are made again.
    EXPECT_TRUE(Progress().empty());
    for (IDirect3DTexture9* t : held)
        EXPECT_FALSE(Released(t));
    EXPECT_EQ(ModelsWithoutDeviceMesh(), 0);
    EXPECT_NE(g_editorFont->vertexBuffer, nullptr);
    EXPECT_EQ(g_app.device->TestCooperativeLevel(), D3D_OK);
    EXPECT_FALSE(g_app.deviceLost);
    EXPECT_EQ(RenderState(D3DRS_DITHERENABLE), (DWORD)FALSE);
    EXPECT_TRUE(MouseAcquired());
    EXPECT_TRUE(g_app.active);
}

TEST_F(DeviceRebuild, DeviceThatStaysLostIsRebuiltEveryFrame)
{
    GoFullScreen();
    qv::test::SetFocusLost(true);
    for (int i = 0; i < 2; ++i)
    {
        Frame();
        EXPECT_EQ(Progress(), (std::vector<int>{1, 2, 3, 7, 8, 9, 10})) << i;
        EXPECT_TRUE(g_app.deviceLost) << i; // its Present still fails
    }
    qv::test::SetFocusLost(false);
    Frame();
    EXPECT_TRUE(Progress().empty()); // reset in place
    EXPECT_FALSE(g_app.deviceLost);
    EXPECT_EQ(ModelsWithoutDeviceMesh(), 0);

    // An in-place reset that finds the device lost again goes on into the rebuild.
    qv::test::SetFocusLost(true);
    g_gameApp.ResetInPlace();
    EXPECT_EQ(Progress(), (std::vector<int>{1, 2, 3, 7, 8, 9, 10}));
    EXPECT_EQ(ModelsWithoutDeviceMesh(), 0);
}

TEST_F(DeviceRebuild, WindowedDeviceKeepsWorkingWithoutTheFocus)
{
    const std::vector<IDirect3DTexture9*> held = HoldTextures();
    const ID3DXMesh* mesh = g_machine.models.Find(0)->deviceMesh;
    qv::test::SetFocusLost(true);
    Frame();
    EXPECT_TRUE(Progress().empty());
    EXPECT_EQ(g_machine.models.Find(0)->deviceMesh, mesh);
    for (IDirect3DTexture9* t : held)
        EXPECT_FALSE(Released(t));
    EXPECT_FALSE(g_app.deviceLost);
}

// The graphics screen's apply asks for the rebuild; the next frame rebuilds the device in the
// chosen mode and lays the menu out for it.
TEST_F(DeviceRebuild, ApplyOnTheGraphicsScreenRebuildsInTheChosenMode)
{
    CMenuItem* graphics = g_menu->FindItem(g_menu->Text(MENU_OPTIONS, 1));
    ASSERT_NE(graphics, nullptr);
    g_menu->currentScreen = graphics;
    CMenuItem* resolution = g_menu->FindItem(g_menu->Text(MENU_GRAPHICS, 2));
    CMenuItem* mode = g_menu->FindItem(g_menu->Text(MENU_GRAPHICS, 1));
    ASSERT_STREQ(resolution->valueText, "1024x768");
    std::strcpy(resolution->valueText, "1280x1024");
    std::strcpy(mode->valueText, g_menu->Text(MENU_FULLSCREEN, 1));
    OnGraphicsApply();
    EXPECT_TRUE(g_app.rebuildRequest);
    EXPECT_TRUE(Progress().empty());

    Frame();
    EXPECT_FALSE(g_app.rebuildRequest);
    EXPECT_EQ(Progress(), (std::vector<int>{1, 2, 3, 7, 8, 9, 10}));
    EXPECT_EQ(g_app.backBufferDesc.Width, 1280u);
    EXPECT_FALSE(g_app.appliedWindowed);
    EXPECT_STREQ(g_app.modeNames[g_app.appliedModeIndex], "1280x1024");
    EXPECT_FLOAT_EQ(g_menu->scaleX, 1.25f);
    EXPECT_FLOAT_EQ(g_menu->offsetY, 1024 * 0.39215687f);
    EXPECT_FLOAT_EQ(g_app.uiScaleY, 1024.0f / 768);
    EXPECT_EQ(g_menu->currentScreen, graphics);
    EXPECT_STREQ(resolution->valueText, "1280x1024");
}

// The quit item's settings file holds the display choices that were applied, and the next
// start runs in them: its mode list gives the same entry back, the first one included.
TEST_F(DeviceRebuild, DisplayChoicesAreKeptAcrossARestart)
{
    char folder[] = "/tmp/qv-rebuild-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::snprintf(g_app.appDataPath, sizeof g_app.appDataPath, "%s\\", folder);
    struct SCase
    {
        const char* mode;
        bool windowed, bits32;
    };
    const SCase cases[] = {
        {"800x600", true, false}, // the list's first entry
        {"1280x1024", false, true},
        {"1024x768", true, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mode);
        Choose(c.mode, c.windowed, c.bits32);
        g_gameApp.RebuildDevice();
        const int chosen = g_app.modeIndex;
        OnQuit();
        g_app.quitRequest = false;

        // The next start: the settings file first, then the mode list.
        g_app.modeIndex = 3;
        g_app.windowed = !c.windowed;
        g_app.use32Bit = !c.bits32;
        ASSERT_TRUE(LoadSettings("config.cf4"));
        EXPECT_EQ(g_app.windowed, c.windowed);
        EXPECT_EQ(g_app.use32Bit, c.bits32);
        CAppBase next;
        next.modeIndex = g_app.modeIndex;
        next.settingsLoaded = true;
        ASSERT_EQ(next.EnumerateDisplayModes(), S_OK);
        EXPECT_EQ(next.modeIndex, chosen);
        EXPECT_STREQ(next.modeNames[next.modeIndex], c.mode);
        next.ReleaseDevice();
        g_currentApp = &g_gameApp;
    }
    g_app.appDataPath[0] = 0;
    std::filesystem::remove_all(folder);
}

} // namespace
