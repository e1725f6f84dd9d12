// The help and credits pages on the whole game started with the null backends: the way through
// the seven pages, their texts in both languages read back from the glyphs drawn, the exhibits
// counted on the null device (models, subsets, materials and places), and the same exhibits after
// a short level has been played.
#include "app/loading.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "game/blockfield.h"
#include "game/blocktypes.h"
#include "game/bonuses.h"
#include "game/field.h"
#include "game/game.h"
#include "game/levelfile.h"
#include "game/mixers.h"
#include "game/world.h"
#include "menu/help.h"
#include "menu/menucallbacks.h"
#include "menu/menuscreens.h"
#include "support/null_game.h"
#include "support/texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
namespace fs = std::filesystem;
constexpr float PI = std::numbers::pi_v<float>;

// A subset draw as the tests compare it: model, subset and the place its world puts it.
struct SPlacedDraw
{
    const ID3DXMesh* mesh;
    DWORD subset;
    D3DXVECTOR3 at;
    bool operator==(const SPlacedDraw& o) const
    {
        return mesh == o.mesh && subset == o.subset && std::fabs(at.x - o.at.x) < 1e-3f &&
               std::fabs(at.y - o.at.y) < 1e-3f && std::fabs(at.z - o.at.z) < 1e-3f;
    }
};

class Help : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { qv::test::NullGame::Start(); }
    static void TearDownTestSuite() { qv::test::NullGame::Stop(); }

    void SetUp() override
    {
        g_app.gameState = GAME_STATE_MENU;
        g_menu->SetScreen("");
        qv::test::RecordSpriteDraws(true);
        qv::test::RecordMeshDraws(true);
    }
    void TearDown() override
    {
        qv::test::RecordSpriteDraws(false);
        qv::test::RecordMeshDraws(false);
        Keys(false);
        if (!g_app.english)
            UseLanguage(true);
    }

    // The texts and the menu of the language, as a start in it reads them.
    static void UseLanguage(bool english)
    {
        g_app.english = english;
        ReadTextTables(QV_GAME_DIR, english);
        delete g_menu;
        g_menu = new CMenu;
        const fs::path here = fs::current_path();
        fs::current_path(QV_GAME_DIR);
        g_menu->Load();
        fs::current_path(here);
        UpdateDisplayLayout();
    }

    static void Keys(bool returnHeld)
    {
        BYTE state[256] = {};
        state[DIK_RETURN] = returnHeld ? 0x80 : 0;
        qv::test::InjectKeys(state);
        g_input.ReadKeyboard();
    }

    // The item focused and Return pressed and let go, as a menu frame takes it.
    static void Activate(CMenuItem* item)
    {
        ASSERT_NE(item, nullptr);
        CMenu& m = *g_menu;
        m.ClearHover();
        m.keyboardMode = true;
        item->hovered = true;
        Keys(true);
        m.HandleInput();
        Keys(false);
        m.HandleInput();
    }

    // The button of the current screen with the label of item_key of the menu file's section.
    static CMenuItem* Button(int section, int key)
    {
        const char* label = g_menu->Text(section, key);
        for (SPtrListNode* n = g_menu->items->head; n; n = n->next)
        {
            auto* item = static_cast<CMenuItem*>(n->item);
            if (item->parent == g_menu->currentScreen && item->type != MENU_ITEM_HEADER &&
                !std::strcmp(item->label, label))
                return item;
        }
        return nullptr;
    }

    static void Show(int page)
    {
        static const int ids[] = {43, 434, 4344, 43444, 434444, 4344444};
        g_menu->currentScreen = page == 1 ? g_menu->FindItem(g_menu->Text(MENU_MAIN, 3))
                                          : g_menu->FindItemById(ids[page - 2]);
        ASSERT_EQ(ShownHelpPage(), page);
    }

    // One menu frame's drawing of the page as the frame runs it, without the menu's input.
    void Frame(int page, float frameTime = 0.02f)
    {
        Show(page);
        qv::test::TakeSpriteDraws();
        qv::test::TakeMeshDraws();
        IDirect3DDevice9* d = g_app.device;
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        DrawMenuBackdrop(frameTime);
        qv::test::TakeMeshDraws(); // the title's airplane
        g_menu->Draw(frameTime);
        DrawMenuTexts(frameTime);
        d->EndScene();
        texts = qv::test::DrawnTexts(qv::test::TakeSpriteDraws());
        meshes = qv::test::TakeMeshDraws();
    }

    std::vector<SPlacedDraw> Placed() const
    {
        std::vector<SPlacedDraw> placed;
        for (const auto& m : meshes)
            placed.push_back({m.mesh, m.subset, {m.world._41, m.world._42, m.world._43}});
        return placed;
    }

    // Where the page's models stand on the screen: the origins of their subsets' worlds seen by
    // the page's camera.
    std::vector<D3DXVECTOR3> ExhibitPoints() const
    {
        D3DVIEWPORT9 viewport;
        g_app.device->GetViewport(&viewport);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        std::vector<D3DXVECTOR3> points;
        for (const auto& m : meshes)
        {
            const D3DXVECTOR3 at(m.world._41, m.world._42, m.world._43);
            D3DXVECTOR3 screen;
            D3DXVec3Project(&screen, &at, &viewport, &g_projectionMatrix, &g_viewMatrix, &identity);
            points.push_back(screen);
        }
        return points;
    }

    const qv::test::SDrawnText* Find(const std::string& text) const
    {
        const qv::test::SGlyphCells cells = qv::test::CellsOf(text);
        for (const auto& t : texts)
            if (t.cells == cells)
                return &t;
        return nullptr;
    }

    static const ID3DXMesh* Model(int id) { return g_machine.models.Find(id)->deviceMesh; }
    static const ID3DXMesh* BlockMesh(int id) { return g_blockField.meshList.Find(id)->deviceMesh; }

    // The bat's title pose that the features page shows.
    static void TitlePose(float wobble, float clock)
    {
        g_machine.wobbleValue = wobble;
        g_machine.titleClock = clock;
    }

    std::vector<qv::test::SDrawnText> texts;
    std::vector<qv::test::MeshDrawRecord> meshes;
};

TEST_F(Help, EachPageIsReachedFromTheOneBeforeAndBack)
{
    CMenu& m = *g_menu;
    Activate(Button(MENU_MAIN, 3));
    ASSERT_EQ(ShownHelpPage(), 1);
    Activate(Button(MENU_HELP_CONTROLS, 1));
    EXPECT_EQ(m.currentScreen, nullptr);
    Activate(Button(MENU_MAIN, 3));
    Activate(Button(MENU_HELP_CONTROLS, 2));
    ASSERT_EQ(ShownHelpPage(), 2);
    for (int page = 3; page <= HELP_PAGES; ++page)
    {
        SCOPED_TRACE(page);
        const int section = MENU_HELP_BONUSES_1 + page - 3; // the page before
        Activate(Button(section, 3));
        ASSERT_EQ(ShownHelpPage(), page);
        Activate(Button(section + 1, 2));
        EXPECT_EQ(ShownHelpPage(), page - 1);
        Activate(Button(section, 3));
    }
    EXPECT_EQ(Button(MENU_HELP_CREDITS, 3), nullptr); // the last page has no next
    Activate(Button(MENU_HELP_CREDITS, 1));
    EXPECT_EQ(m.currentScreen, nullptr);
    EXPECT_EQ(ShownHelpPage(), 0);
}

// Each page's texts from its section, every bonus name on one of the bonus pages with its
// points line, the counter, and no text over another.
TEST_F(Help, EachPageDrawsItsSectionsTextsWithItsCounterInBothLanguages)
{
    for (bool english : {true, false})
    {
        SCOPED_TRACE(english ? "English" : "Russian");
        UseLanguage(english);
        struct SPage
        {
            int page;
            const char (*section)[GAME_TEXT_SIZE];
            int keys;
        };
        const SPage pages[] = {{1, g_game.infoTexts, 14},   {5, g_game.featuresTexts, 11},
                               {6, g_game.blocksTexts, 15}, {7, g_game.creditsTexts, 14},
                               {2, g_game.bonusesTexts, 0}, {3, g_game.bonusesTexts, 0},
                               {4, g_game.bonusesTexts, 0}};
        int namesOn[31] = {};
        for (const SPage& p : pages)
        {
            SCOPED_TRACE(p.page);
            Frame(p.page);
            for (int key = 1; key <= p.keys; ++key)
                EXPECT_NE(Find(p.section[key - 1]), nullptr) << "item_" << key;
            for (int key = 2; key <= 30 && p.keys == 0; ++key)
                namesOn[key] += Find(g_game.bonusesTexts[key - 1]) != nullptr;

            char counter[300];
            std::snprintf(counter, sizeof counter, "%s%d/7", g_game.versionTexts[8], p.page);
            const qv::test::SDrawnText* c = Find(counter);
            ASSERT_NE(c, nullptr) << counter;
            EXPECT_FLOAT_EQ(c->left, (english ? 860.0f : 830.0f) * g_menu->scaleX);
            EXPECT_FLOAT_EQ(c->top, 295.0f * g_menu->scaleY);
            EXPECT_EQ(c->colour, 0xFFFFFFBBu);

            // Clear of the models: no text within half a block of where one stands.
            for (const D3DXVECTOR3& e : ExhibitPoints())
                for (const auto& t : texts)
                {
                    const float margin = 24 * g_menu->scaleX;
                    EXPECT_FALSE(e.x > t.left - margin && e.x < t.right + margin &&
                                 e.y > t.top - margin && e.y < t.bottom + margin)
                        << "a model at " << e.x << ", " << e.y << " under the text at " << t.left
                        << ", " << t.top;
                }
            // Inside the field behind the page, clear of its corners.
            for (const auto& t : texts)
            {
                const bool inside =
                    t.top > 700 * g_menu->scaleY ||
                    (t.left >= 90 * g_menu->scaleX && t.right <= 945 * g_menu->scaleX);
                EXPECT_TRUE(inside) << "a text at " << t.left << ", " << t.top << " to " << t.right;
            }
            for (size_t i = 0; i < texts.size(); ++i)
                for (size_t j = i + 1; j < texts.size(); ++j)
                {
                    // Lines 20 apart share only the glyph cells' empty margins.
                    const auto &a = texts[i], &b = texts[j];
                    const float shared = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
                    const float lower = std::min(a.bottom - a.top, b.bottom - b.top);
                    EXPECT_FALSE(a.left < b.right && b.left < a.right && shared > lower / 4)
                        << "texts at " << a.left << ", " << a.top << " to " << a.right << " and at "
                        << b.left << ", " << b.top << " to " << b.right;
                }
        }
        for (int key = 2; key <= 30; ++key)
            EXPECT_EQ(namesOn[key], 1) << "bonuses item_" << key;
        // The points lines: the prefix and the points; the random bonus's are unknown.
        Show(3);
        Frame(3);
        EXPECT_NE(Find(std::string(g_game.bonusesTexts[0]) + "?"), nullptr);
        EXPECT_NE(Find(std::string(g_game.bonusesTexts[0]) + "2000"), nullptr);
    }
}

// The bonus pages stand their bonuses: one model of the help page's bonuses for each row, at the
// row's place and the page's scale; the other language shifts some to the right.
TEST_F(Help, TheBonusPagesStandTheirBonuses)
{
    const int rows[HELP_PAGES + 1] = {0, 0, 10, 10, 9, 0, 0, 0};
    for (int page = 1; page <= HELP_PAGES; ++page)
    {
        SCOPED_TRACE(page);
        Frame(page);
        std::set<const ID3DXMesh*> models;
        for (const auto& d : meshes)
            for (int id = 0; id < BONUS_MODEL_COUNT; ++id)
                if (const CMeshObject* m = g_helpBonuses.meshes.Find(id);
                    m && m->deviceMesh == d.mesh)
                    models.insert(d.mesh);
        EXPECT_EQ(int(models.size()), rows[page]);
    }
    auto exhibit = [](int kind) -> const CBonus&
    {
        SPtrListNode* n = g_helpBonuses.list->head;
        while (n && static_cast<CBonus*>(n->item)->kind != kind)
            n = n->next;
        return *static_cast<CBonus*>(n->item);
    };
    Frame(2);
    EXPECT_EQ(exhibit(BONUS_INCREASE).x, -67.0f);
    EXPECT_EQ(exhibit(BONUS_INCREASE).y, 12.0f);
    EXPECT_FLOAT_EQ(exhibit(BONUS_INCREASE).appearScale, 1.15f);
    Frame(3);
    EXPECT_EQ(exhibit(BONUS_NEXT).x, 47.5f);
    UseLanguage(false);
    Frame(3);
    EXPECT_EQ(exhibit(BONUS_NEXT).x, 62.5f);
    EXPECT_EQ(exhibit(BONUS_MAGNET).x, 39.5f);
}

// The blocks page steps the six still mixers, without moving them, and draws every part of
// each; no other page shows them.
TEST_F(Help, TheMixerExhibitsShowOnTheBlocksPageOnly)
{
    std::set<const ID3DXMesh*> models;
    for (int type = 0; type < MIXER_KIND_COUNT; ++type)
        models.insert(g_helpMixers.models.Find(type)->deviceMesh);
    const SMixer& first = *static_cast<SMixer*>(g_helpMixers.list->head->item);
    for (int page = 1; page <= HELP_PAGES; ++page)
    {
        SCOPED_TRACE(page);
        const float spin = first.spinA;
        const D3DXVECTOR3 at(first.x, first.y, first.z);
        Frame(page);
        int parts = 0;
        for (const auto& m : meshes)
            parts += models.count(m.mesh) ? 1 : 0;
        EXPECT_EQ(parts, page == 6 ? 4 + 4 + 10 + 2 + 3 + 3 : 0);
        EXPECT_EQ(first.spinA > spin, page == 6);
        EXPECT_EQ(D3DXVECTOR3(first.x, first.y, first.z), at);
    }
}

// The airplanes, three bombs, two mills and the crate, each placed in a scene turned its own
// way; the bat's title animation moves them once per frame, on this page behind its camera.
TEST_F(Help, TheFeaturesPageShowsTheShotModelsInTheirTurnedScenes)
{
    struct SShot
    {
        float pitch, roll;
        const ID3DXMesh* model;
        D3DXVECTOR3 position;
    };
    const ID3DXMesh* crate = BlockMesh(BlockType(CRATE_TYPE).meshId);
    const SShot shots[] = {
        {0.3f * PI, -0.2f * PI, Model(MODEL_AIRPLANE), {-58, 0, 28}},
        {PI / 4, PI / 4, Model(MODEL_AIRPLANE_1), {90, 0, 98}},
        {PI / 4, -0.15f * PI, Model(MODEL_BOMB), {-77.5f, 0, 70}},
        {PI / 4, -0.15f * PI, Model(MODEL_BOMB), {-67.5f, 0, 66}},
        {PI / 4, -0.15f * PI, Model(MODEL_BOMB), {-57.5f, 0, 62}},
        {PI / 4, -0.15f * PI, Model(MODEL_MILL), {-15, 0, 0}},
        {PI / 4, -0.15f * PI, Model(MODEL_MILL), {-6, 5, 7}},
        {0.4f * PI, 0, crate, {15, 0, 25}},
    };
    TitlePose(0.1f, 1.0f);
    Frame(HELP_FEATURES_PAGE, 0.02f);
    EXPECT_FLOAT_EQ(g_machine.titleClock, 1.02f); // once, not by the backdrop as well
    const std::vector<SPlacedDraw> placed = Placed();
    std::set<const ID3DXMesh*> models = {crate, Model(MODEL_PARACHUTE)};
    for (const SShot& s : shots)
    {
        D3DXMATRIX r;
        D3DXMatrixRotationYawPitchRoll(&r, 0, s.pitch, s.roll);
        D3DXVECTOR3 at;
        D3DXVec3TransformCoord(&at, &s.position, &r);
        int found = 0;
        for (const SPlacedDraw& p : placed)
            found += p.mesh == s.model && SPlacedDraw{s.model, p.subset, at} == p;
        EXPECT_GE(found, 1) << s.position.x << ", " << s.position.y << ", " << s.position.z;
        models.insert(s.model);
    }
    int bombs = 0;
    for (size_t i = 0; i < meshes.size(); ++i)
    {
        EXPECT_TRUE(models.count(meshes[i].mesh)) << "draw " << i;
        bombs += meshes[i].mesh == Model(MODEL_BOMB);
    }
    EXPECT_EQ(bombs, 3 * 2); // body and fins of each

    // The airplane turns with the wobble from frame to frame.
    auto airplaneWorld = [&]
    {
        for (const auto& m : meshes)
            if (m.mesh == Model(MODEL_AIRPLANE))
                return m.world;
        return D3DMATRIX{};
    };
    const D3DMATRIX before = airplaneWorld();
    Frame(HELP_FEATURES_PAGE, 0.1f);
    const D3DMATRIX after = airplaneWorld();
    EXPECT_NE(std::memcmp(&before, &after, sizeof before), 0);
    // Elsewhere the backdrop moves the title animation.
    Frame(1, 0.02f);
    EXPECT_FLOAT_EQ(g_machine.titleClock, 1.14f);
}

// Fourteen subsets of the block models with the bat's material slots, at their places; the pulse,
// the spin and the pushers' slide move from frame to frame, and the blocks' states end as the
// menu needs them.
TEST_F(Help, TheBlocksPageDrawsEachSpecialBlockAndMovesThem)
{
    CBlockField& f = g_blockField;
    f.helpClock = 0;
    f.helpPulse = 1;
    f.helpPulseDirection = -1;
    f.helpSlide = 0;
    f.helpSlideDirection = 1;
    Frame(6, 0.1f);
    EXPECT_FLOAT_EQ(f.helpClock, 0.1f);
    EXPECT_FLOAT_EQ(f.helpPulse, 1 - 0.0375f);
    EXPECT_FLOAT_EQ(f.helpSlide, 0.5f);

    struct SRow
    {
        int mesh;
        DWORD subset;
        int slot;
        float x, y;
    };
    const float m = f.helpSlide;
    const SRow rows[] = {
        {20, 0, 26, -78, 12},        {21, 0, 14, -78, 4},   {34, 0, 19, -78, -10},
        {34, 1, 14, -78, -10},       {34, 0, 19, -78, -18}, {34, 1, 20, -78, -18},
        {33, 0, 26, -79, -33},       {22, 0, 19, -78, -48}, {32, 0, 20, 15, 12},
        {32, 1, 19, 15 + 2 * m, 12}, {32, 0, 26, 15, 3},    {32, 1, 19, 15 - 2 * m, 3},
        {68, 0, 27, 15, -13},        {68, 1, 19, 15, -13},
    };
    auto blockDraws = [&]
    {
        std::vector<qv::test::MeshDrawRecord> list;
        for (const auto& d : meshes)
            for (int id = 0; id < BLOCK_MESH_COUNT; ++id)
                if (d.mesh == BlockMesh(id))
                    list.push_back(d);
        return list;
    };
    const std::vector<qv::test::MeshDrawRecord> blocks = blockDraws();
    ASSERT_EQ(blocks.size(), std::size(rows));
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        SCOPED_TRACE(i);
        const SRow& r = rows[i];
        const auto& d = blocks[i];
        EXPECT_EQ(d.mesh, BlockMesh(r.mesh));
        EXPECT_EQ(d.subset, r.subset);
        EXPECT_EQ(std::memcmp(&d.material, &g_machine.materials[r.slot], sizeof d.material), 0);
        EXPECT_NEAR(d.world._41, r.x, 1e-4f);
        EXPECT_NEAR(d.world._42, r.y, 1e-4f);
        EXPECT_NEAR(d.world._43, 0, 1e-4f);
    }
    // The blast block stands pitched up and pulses: its x axis is scaled by the pulse.
    EXPECT_NEAR(blocks[0].world._11, f.helpPulse, 1e-5f);
    const D3DMATRIX sinker = blocks[6].world, spinner = blocks[13].world;
    Frame(6, 0.1f);
    const std::vector<qv::test::MeshDrawRecord> later = blockDraws();
    ASSERT_EQ(later.size(), blocks.size());
    EXPECT_NE(std::memcmp(&sinker, &later[6].world, sizeof sinker), 0);
    EXPECT_NE(std::memcmp(&spinner, &later[13].world, sizeof spinner), 0);

    IDirect3DDevice9* d = g_app.device;
    DWORD blending = 1, specular = 1, transform = 1;
    IDirect3DBaseTexture9* texture = nullptr;
    Show(6);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    f.DrawHelpBlocks(0.02f);
    d->EndScene();
    d->GetRenderState(D3DRS_ALPHABLENDENABLE, &blending);
    d->GetRenderState(D3DRS_SPECULARENABLE, &specular);
    d->GetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, &transform);
    d->GetTexture(0, &texture);
    EXPECT_EQ(blending, 0u);
    EXPECT_EQ(specular, 0u);
    EXPECT_EQ(transform, static_cast<DWORD>(D3DTTFF_DISABLE));
    EXPECT_EQ(texture, nullptr);

    // A long time on the page keeps the pulse and the slide in their ranges.
    for (int i = 0; i < 300; ++i)
        f.DrawHelpBlocks(0.037f);
    EXPECT_GE(f.helpPulse, 0.75f);
    EXPECT_LE(f.helpPulse, 1.0f);
    EXPECT_GE(f.helpSlide, 0.0f);
    EXPECT_LE(f.helpSlide, 1.5f);
}

// A level of six columns and six rows played for a while leaves every exhibit drawn as before:
// the same models and subsets at the same places.
TEST_F(Help, AShortLevelLeavesTheExhibitsAsTheyWere)
{
    auto exhibits = [&]
    {
        std::vector<std::vector<SPlacedDraw>> pages;
        for (int page = 2; page <= 6; ++page)
        {
            TitlePose(0.2f, 3.0f);
            Frame(page, 0.0f);
            pages.push_back(Placed());
        }
        return pages;
    };
    const auto before = exhibits();

    const fs::path dir = fs::temp_directory_path() / "qv-help-level";
    fs::create_directories(dir);
    const DWORD words[] = {6, 6, 1, 1, 0, 0, 0, 0, 1, 0xFFFF0000, 0, 10};
    FILE* file = std::fopen((dir / "level_1.bbl").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(words, sizeof words, 1, file);
    std::fclose(file);
    ASSERT_TRUE(LoadLevelFile((dir.string() + "\\").c_str(), 0));
    ASSERT_LT(g_field.top, 50.0f);
    g_app.gameState = GAME_STATE_PLAY;
    for (int step = 0; step < 100; ++step)
        UpdateWorld(0.02f);
    g_app.gameState = GAME_STATE_MENU;

    EXPECT_EQ(exhibits(), before);
    g_blockField.Clear();
    fs::remove_all(dir);
}

} // namespace
