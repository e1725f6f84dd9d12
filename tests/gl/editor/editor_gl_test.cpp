// The editor in the whole game on the OpenGL device: entered from the main menu's item, its
// frame drawing every shown block and the cursor, its overlay, the pause that returns to it, and
// a frame of the first level of the first set compared with a kept one.
#include "unit/editor/editor_fixture.h"

#include "app/gameapp.h"
#include "editor/editorframe.h"
#include "engine/scene.h"
#include "game/balls.h"
#include "game/camera.h"
#include "game/field.h"
#include "menu/menu.h"
#include "menu/menucallbacks.h"
#include "menu/pause.h"
#include "platform/audio/bass.h"
#include "platform/d3dx9/d3dx9.h"
#include "support/game_folder.h"
#include "support/kept_frame.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <set>

namespace
{

class EditorInGame : public ::testing::Test
{
protected:
    // The whole game once: window and device in 1024 x 768, the loading sequence; null input
    // and audio, a frozen clock.
    static void SetUpTestSuite()
    {
        qv::test::UseNullWindows(false);
        qv::test::UseNullDevice(false);
        qv::test::UseNullInput(true);
        qv::test::UseNullAudio(true);
        qv::test::FreezeClock(true);
        Folder().Enter();
        g_menu = new CMenu;
        g_app.windowed = true;
        ASSERT_EQ(g_gameApp.CreateMainWindow(nullptr, false), S_OK);
        ASSERT_TRUE(g_gameApp.LoadAll());
        for (const auto& box : qv::test::TakeMessageBoxes())
            ADD_FAILURE() << box.caption << ": " << box.text;
    }
    static void TearDownTestSuite()
    {
        qv::test::CloseGameWindow();
        delete g_menu;
        g_menu = nullptr;
        qv::test::FreezeClock(false);
        Folder().Leave();
    }
    static qv::test::CGameFolder& Folder()
    {
        static qv::test::CGameFolder folder;
        return folder;
    }

    void SetUp() override
    {
        g_app.active = true;
        g_app.gameState = GAME_STATE_MENU;
        g_app.levelSet = 0;
        std::memset(g_input.keys, 0, sizeof g_input.keys);
        g_input.pressedKey = SInputRepeat{};
        qv::test::RecordMeshDraws(true);
    }
    void TearDown() override
    {
        qv::test::RecordMeshDraws(false);
        std::memset(g_input.keys, 0, sizeof g_input.keys);
        g_editorField.Clear();
    }

    // One frame of the game with the keys held, a press of their own.
    void Frame(std::set<int> keys = {}, float frameTime = 0.02f)
    {
        std::memset(g_input.keys, 0, sizeof g_input.keys);
        for (int key : keys)
            g_input.keys[key] = 0x80;
        g_input.pressedKey = SInputRepeat{};
        qv::test::TakeMeshDraws();
        qv::test::AdvanceClock(frameTime);
        g_gameApp.frameTime = frameTime;
        g_gameApp.Frame();
        draws = qv::test::TakeMeshDraws();
    }

    // Draws of the block model of the mesh id in the last frame.
    int BlockDraws(int meshId) const
    {
        const CMeshObject* mesh = g_blockField.meshList.Find(meshId);
        int n = 0;
        for (const auto& d : draws)
            n += mesh && d.mesh == mesh->deviceMesh;
        return n;
    }

    static void EnterFromTheMenu()
    {
        CMenuItem* item = g_menu->FindItem(g_menu->Text(MENU_MAIN, 7));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->visible);
        ASSERT_EQ(item->callback, &OnStartEditor);
        item->callback();
    }

    std::vector<qv::test::MeshDrawRecord> draws;
};

TEST_F(EditorInGame, TheMenuItemOpensTheFirstFileOfTheFirstSet)
{
    g_app.levelSet = 1;
    g_editor.fileIndex = 7;
    g_balls.AddBall(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 0), false);
    ASSERT_TRUE(LoadLevelFile(g_app.levelSetFolders[0], 2));
    g_sceneYaw = 0.3f;
    EnterFromTheMenu();
    EXPECT_EQ(g_app.gameState, GAME_STATE_EDITOR);
    EXPECT_EQ(g_app.levelSet, 0);
    EXPECT_EQ(g_game.introCamera, INTRO_NONE);
    EXPECT_EQ(g_cameraDistance, -300);
    EXPECT_EQ(g_zoomDistance, -300);
    EXPECT_EQ(g_sceneYaw, 0);
    EXPECT_FLOAT_EQ(g_scenePitch, std::numbers::pi_v<float> / 4);
    EXPECT_EQ(g_balls.list->head, nullptr);
    EXPECT_EQ(g_blockField.blockCount, 0);
    EXPECT_EQ(g_editor.fileIndex, 0);
    EXPECT_STREQ(g_editor.CurrentName(), "level_1.bbl");
    EXPECT_EQ(g_editor.fileCount, CountLevelFiles(g_app.levelSetFolders[0]));
    EXPECT_GT(g_editor.blockCount, 0);
    EXPECT_EQ(g_editor.blockCount, g_editorField.blockCount);
    EXPECT_TRUE(qv::test::CooperativeLevel(g_input.mouse) & DISCL_EXCLUSIVE);

    // An empty first set: an empty 10 x 10 x 10 field, level 1, no file.
    char kept[LEVEL_SET_FOLDER_SIZE];
    std::memcpy(kept, g_app.levelSetFolders[0], sizeof kept);
    std::snprintf(g_app.levelSetFolders[0], sizeof kept, "graphics\\");
    EnterFromTheMenu();
    std::memcpy(g_app.levelSetFolders[0], kept, sizeof kept);
    EXPECT_EQ(g_editor.blockCount, 0);
    EXPECT_EQ(std::tie(g_editor.fieldWidth, g_editor.fieldHeight, g_editor.fieldDepth),
              std::make_tuple(10, 10, 10));
    EXPECT_STREQ(g_editor.CurrentName(), g_game.highScoresTexts[0]);
    bool levelOne = false;
    for (const SEditorText& line : EditorOverlayLines(g_editor, 1024, 0))
        levelOne |= std::string(line.text) == "Current level: 1";
    EXPECT_TRUE(levelOne);
}

TEST_F(EditorInGame, AFrameDrawsEveryShownBlockAndTheCursor)
{
    EnterFromTheMenu();
    g_editorField.Clear();
    g_editor.blockCount = 0;
    CBlock* plain = Put(2, 3, 1);
    Put(3, 3, 0, 6)->hitPoints = 2;             // two subsets
    Put(4, 3, 0, 15);                           // two halves
    Put(5, 3, 0, 6, 0x00FFFFFF);                // hidden: not drawn
    Put(6, 3, 0, 6, 0x40FFFFFF)->hitPoints = 2; // shown hidden block: two subsets
    Frame();
    EXPECT_EQ(g_app.gameState, GAME_STATE_EDITOR);
    EXPECT_EQ(BlockDraws(0), 2); // the block and the cursor
    EXPECT_EQ(BlockDraws(6), 4);
    EXPECT_EQ(BlockDraws(15), 2);

    // The plain block at its place, turned by the scene.
    D3DXMATRIX T, S, expected;
    D3DXMatrixTranslation(&T, plain->position.x, plain->position.y, plain->position.z);
    SceneRotation(&S);
    D3DXMatrixMultiply(&expected, &T, &S);
    const CMeshObject* mesh = g_blockField.meshList.Find(0);
    int matched = 0;
    for (const auto& d : draws)
        if (d.mesh == mesh->deviceMesh)
        {
            bool same = true;
            for (int i = 0; i < 16; i++)
                same &= std::fabs(reinterpret_cast<const float*>(&d.world)[i] -
                                  reinterpret_cast<const float*>(&expected)[i]) < 1e-4f;
            matched += same;
        }
    EXPECT_EQ(matched, 1);

    // The keys act in the frame: Enter places the cursor's block.
    Frame({DIK_RETURN});
    EXPECT_EQ(g_editor.blockCount, 6);
}

// The same part of the same model at the same place.
bool SamePart(const qv::test::MeshDrawRecord& a, const qv::test::MeshDrawRecord& b)
{
    bool same = a.mesh == b.mesh && a.subset == b.subset;
    for (int i = 0; i < 16; i++)
        same &= std::fabs(reinterpret_cast<const float*>(&a.world)[i] -
                          reinterpret_cast<const float*>(&b.world)[i]) < 1e-3f;
    return same;
}

// Place of the file in the folder's listing; -1 when it is not there.
int ListingPlace(const char* folder, const std::string& name)
{
    WIN32_FIND_DATAA found;
    for (int i = 0; FindLevelFile(folder, i, &found) > i; i++)
        if (name == found.cFileName)
            return i;
    return -1;
}

TEST_F(EditorInGame, TheBlocksOfALevelAreDrawnAsInPlay)
{
    // Every level of every set, drawn by the game and by the editor: the same models, places and
    // materials, block by block; the editor adds the cursor and the hidden blocks, and draws the
    // parts of a few types by its own count.
    int levels = 0;
    for (int set = 0; set < LEVEL_SET_COUNT; set++)
        for (int level = 0; level < CountLevelFiles(g_app.levelSetFolders[set]); level++)
        {
            SCOPED_TRACE(testing::Message() << "set " << set + 1 << " level " << level + 1);
            const char* folder = g_app.levelSetFolders[set];
            ASSERT_TRUE(LoadLevelFile(folder, level));
            g_app.gameState = GAME_STATE_PLAY;
            qv::test::TakeMeshDraws();
            g_blockField.Render(0);
            const std::vector<qv::test::MeshDrawRecord> play = qv::test::TakeMeshDraws();
            g_blockField.Clear();

            g_app.gameState = GAME_STATE_EDITOR;
            char name[32];
            std::snprintf(name, sizeof name, "level_%i.bbl", level + 1);
            g_editor.fileIndex = ListingPlace(folder, name);
            ASSERT_TRUE(g_editor.LoadLevel(folder));
            ASSERT_STREQ(g_editor.CurrentName(), name);
            DrawEditorBlocks(g_editor, 0);
            const std::vector<qv::test::MeshDrawRecord> edited = qv::test::TakeMeshDraws();
            ASSERT_FALSE(play.empty());
            size_t at = 0;
            for (size_t i = 0; i < play.size(); i++)
            {
                size_t found = at;
                while (found < edited.size() && !SamePart(edited[found], play[i]))
                    found++;
                // The editor draws the parts of a few types by its own count.
                if (found == edited.size() && play[i].subset > 0)
                    continue;
                ASSERT_LT(found, edited.size()) << "draw " << i << " of play is not the editor's";
                EXPECT_EQ(std::memcmp(&edited[found].material, &play[i].material,
                                      sizeof play[i].material),
                          0)
                    << "draw " << i;
                at = found + 1;
            }
            levels++;
        }
    EXPECT_GT(levels, 4);
}

TEST_F(EditorInGame, TheOverlayShowsTheValuesAndTheSelectedKind)
{
    EnterFromTheMenu();
    g_editor.selectedKind = 5;
    g_editor.bonusCounts[5] = 3;
    g_editor.bonusSum = 3;
    const float w = 1280;
    std::map<std::string, std::pair<float, float>> at;
    for (const SEditorText& line : EditorOverlayLines(g_editor, w, 49.5f))
        at[line.text] = {line.x, line.y};
    EXPECT_EQ(at[">"], std::make_pair(w - 125, 102.0f));
    EXPECT_EQ(at["Gun - 3"], std::make_pair(w - 110, 102.0f));
    EXPECT_EQ(at["Battery - 0"], std::make_pair(w - 110, 17.0f * 29));
    EXPECT_EQ(at["SUM: 3"], std::make_pair(w - 110, 514.25f));
    EXPECT_EQ(at["[ F4 ]: Remove all bonuses"], std::make_pair(w - 290, 703.0f));
    EXPECT_EQ(at["fps: 49.50"], std::make_pair(310.0f, 10.0f));
    EXPECT_EQ(at["Current name: level_1.bbl"], std::make_pair(15.0f, 475.0f));
    EXPECT_EQ(at[std::string("Current directory: ..\\") + g_app.levelSetFolders[0]],
              std::make_pair(15.0f, 450.0f));
    EXPECT_EQ(at["Cubes: " + std::to_string(g_editor.blockCount)], std::make_pair(200.0f, 10.0f));
    EXPECT_EQ(at["[j- u+] Field: x: " + std::to_string(g_editor.fieldWidth)],
              std::make_pair(15.0f, 255.0f));
    EXPECT_EQ(at["Cube position: ( 0, 0, 0 )"], std::make_pair(15.0f, 340.0f));
    EXPECT_EQ(at.size(), 27 + 4 + 5 + 2 + 29u);

    // A second of editor frames gives the frames per second.
    for (int i = 0; i < 60; i++)
        Frame({}, 0.02f);
    EXPECT_NEAR(g_app.fps, 50, 1);
}

TEST_F(EditorInGame, PausingTheEditorReturnsToIt)
{
    EnterFromTheMenu();
    const int blocks = g_editor.blockCount;
    Frame({DIK_ESCAPE});
    EXPECT_EQ(g_app.gameState, GAME_STATE_PAUSE);
    EXPECT_TRUE(g_menu->FindItem(g_menu->Text(MENU_MAIN, 6))->visible);
    Frame({DIK_ESCAPE});
    EXPECT_EQ(g_app.gameState, GAME_STATE_EDITOR);
    EXPECT_FLOAT_EQ(g_scenePitch, std::numbers::pi_v<float> / 4);
    Frame({DIK_P});
    EXPECT_EQ(g_app.gameState, GAME_STATE_PAUSE);
    OnResume();
    EXPECT_EQ(g_app.gameState, GAME_STATE_EDITOR);
    Frame();
    EXPECT_EQ(g_editor.blockCount, blocks);
    EXPECT_EQ(g_blockField.blockCount, 0);
}

TEST_F(EditorInGame, AFrameOfTheFirstLevelMatchesTheKeptFrame)
{
    EnterFromTheMenu();
    // The cursor, a wide red block, below the level's rows; a Gun selected with two to deal.
    Press({DIK_RIGHT}, 4);
    Press({DIK_DOWN}, 5);
    Press({DIK_W}, 74);
    Press({DIK_C}, 63);
    Press({DIK_V}, 63);
    Press({DIK_DELETE}, 5);
    Press({DIK_F12}, 2);
    // Frames of no time, but for the first: only the drawing could differ between them.
    Frame({}, 0.02f);
    Frame({}, 0.0f);
    Frame({}, 0.0f);
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    ASSERT_TRUE(qv::test::ReadLastFrame(frame, w, h));
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 768);

    qv::test::SaveForLook("editor_frame", frame, w, h);
    std::vector<uint32_t> kept;
    ASSERT_TRUE(qv::test::ReadKept("tests/gl/editor/reference.png", frame, w, h, kept));
    // The overlay's two columns and the field between them.
    EXPECT_LE(qv::test::DifferingIn(frame, kept, w, h, 0, 0, 420, 768), 200);
    EXPECT_LE(qv::test::DifferingIn(frame, kept, w, h, 734, 0, 1024, 768), 200);
    EXPECT_LE(qv::test::DifferingIn(frame, kept, w, h, 420, 0, 734, 768), 600);
}

} // namespace
