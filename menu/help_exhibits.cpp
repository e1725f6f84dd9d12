// The help pages with live exhibits in front of the camera: the still bonuses with their names
// and points, the shot models of the features, and the special blocks with the mixers.
#include "engine/appstate.h"
#include "engine/scene.h"
#include "game/blockfield.h"
#include "game/bonuses.h"
#include "game/camera.h"
#include "game/game.h"
#include "game/machine.h"
#include "game/mixers.h"
#include "menu/help_text.h"
#include "menu/menuscreens.h"

#include <cstdio>
#include <numbers>

namespace
{
constexpr float PI = std::numbers::pi_v<float>;
constexpr float EXHIBIT_CAMERA = -201;
constexpr float FEATURES_CAMERA = -104;
// Distance in layout units from a name down to its points: a name at y 306 has them at y 326.
constexpr float POINTS_BELOW = 20;

// One still bonus: its model at (x + shift x o, y), o being the shift of the longer texts,
// its name (bonuses.item_name) at (textX, textY) and its points below.
struct SBonusRow
{
    int kind;
    // The model's place in scene units, whereas textX and textY are in the 1024 x 768 layout. The
    // two do not follow each other: moving an exhibit means changing both.
    float x, y;
    float shift;
    // Key in the bonuses section. Key 1 holds the prefix of the points line, so the names start at
    // 2.
    int name;
    float textX, textY;
    // Kept as text because it is only printed, and BONUS_RANDOM shows "?" instead of a number.
    const char* points;
};

struct SBonusPage
{
    float scale;
    const SBonusRow* rows;
    int count;
};

constexpr SBonusRow WEAPONS_AND_BAT[] = {
    {BONUS_INCREASE, -67, 12, 0, 2, 257, 306, "150"},
    {BONUS_DECREASE, -19, -2.5f, 0, 3, 167, 374, "250"},
    {BONUS_SPEED_UP, -67, -17, 0, 4, 257, 442, "250"},
    {BONUS_SPEED_DOWN, -22, -31.5f, 0, 5, 167, 510, "150"},
    {BONUS_TRIPLE, -67, -46, 0, 6, 257, 578, "500"},
    {BONUS_GUN, 12.5f, 11, 0, 14, 625, 306, "400"},
    {BONUS_DOT_CON, 54.5f, -3.5f, 0, 13, 550, 374, "450"},
    {BONUS_MISSILE, 12.5f, -18, 0, 15, 625, 442, "500"},
    {BONUS_WAVE, 38.5f, -32.5f, 0, 12, 550, 510, "1000"},
    {BONUS_MACHINE_GUN, 12.5f, -47, 0, 16, 625, 578, "300"},
};
constexpr SBonusRow BALLS_AND_HELPERS[] = {
    {BONUS_BOMBER, -67, 12, 0, 7, 257, 306, "750"},
    {BONUS_LARGE_BALL, -38, -3.5f, 1, 8, 182, 374, "200"},
    {BONUS_SMALL_BALL, -67, -18, 0, 9, 257, 442, "350"},
    {BONUS_FIRE_BALL, -41, -32.5f, 1, 10, 182, 510, "250"},
    {BONUS_NORMAL_BALL, -67, -47, 0, 22, 257, 578, "400"},
    {BONUS_LIFE, 12.5f, 12.5f, 0, 17, 625, 306, "2000"},
    {BONUS_MAGNET, 39.5f, -3.5f, 0, 18, 550, 374, "300"},
    {BONUS_MILLS, 12.5f, -18, 0, 19, 625, 442, "750"},
    {BONUS_NEXT, 47.5f, -32.5f, 3, 20, 550, 510, "1000"},
    {BONUS_RANDOM, 12.5f, -47, 0, 21, 625, 578, "?"},
};
constexpr SBonusRow TIMED_AND_SCORES[] = {
    {BONUS_SHIELD, -64, 11.5f, 0, 24, 267, 306, "1250"},
    {BONUS_CRAZY_BALL, -39, -2, 0, 23, 182, 374, "800"},
    {BONUS_ION_CANNON, -66, -16.5f, 0, 29, 267, 442, "700"},
    {BONUS_SCORE_2000, -38, -31.5f, 1, 25, 182, 510, "2000"},
    {BONUS_SCORE_1000, -66, -46, 0, 11, 267, 578, "1000"},
    {BONUS_DOUBLE_BALL, 12.5f, 14, 0, 28, 625, 306, "600"},
    {BONUS_SCORE_3000, 39.5f, -2.5f, 1, 26, 540, 374, "3000"},
    {BONUS_BATTERY, 12.5f, -17, 0, 30, 625, 442, "500"},
    {BONUS_HEXAGON, 38.5f, -31, 1, 27, 540, 510, "750"},
};

// Takes the row count from the array itself, so adding or removing a row needs no other change.
template <int N> constexpr SBonusPage Page(float scale, const SBonusRow (&rows)[N])
{
    return {scale, rows, N};
}
// Help pages 2, 3 and 4 in this order; DrawBonusPage subtracts 2 to get the index.
constexpr SBonusPage BONUS_PAGES[] = {
    Page(1.15f, WEAPONS_AND_BAT),
    Page(1.15f, BALLS_AND_HELPERS),
    Page(1.1f, TIMED_AND_SCORES),
};

// One shot model of the features page, in a scene turned by its own pitch and roll.
struct SShotRow
{
    // Each model has its own angles, written to the scene globals just before it is drawn.
    float pitch, roll;
    int kind;
    float x, y, z;
    float scale;
};
// The three bombs form a slanting row, each 10 further in x and 4 less in z than the one before:
// 70, 66, 62.
constexpr SShotRow SHOTS[] = {
    {0.3f * PI, -0.2f * PI, SHOT_AIRPLANE, -58, 0, 28, 0.6f},
    {PI / 4, PI / 4, SHOT_AIRPLANE_1, 90, 0, 98, 1},
    {PI / 4, -0.15f * PI, SHOT_BOMB, -77.5f, 0, 70, 0.7f},
    {PI / 4, -0.15f * PI, SHOT_BOMB, -67.5f, 0, 66, 0.7f},
    {PI / 4, -0.15f * PI, SHOT_BOMB, -57.5f, 0, 62, 0.7f},
    {PI / 4, -0.15f * PI, SHOT_MILL, -15, 0, 0, 0.75f},
    {PI / 4, -0.15f * PI, SHOT_MILL, -6, 5, 7, 0.75f},
    {0.4f * PI, 0, SHOT_BEAM, 15, 0, 25, 0.5f}, // drawn as the supply crate
};
// 54 and -36 degrees, the angles in force when the camera is set up; the first shot row uses the
// same pair.
constexpr float FEATURES_PITCH = 0.3f * PI, FEATURES_ROLL = -0.2f * PI;

constexpr SHelpLine FEATURES[] = {
    {HELP_FEATURES, 1, 110, 570, STYLE_TITLE},  {HELP_FEATURES, 2, 110, 590, STYLE_WHITE},
    {HELP_FEATURES, 3, 110, 610, STYLE_WHITE},  {HELP_FEATURES, 4, 335, 415, STYLE_TITLE},
    {HELP_FEATURES, 5, 335, 435, STYLE_WHITE},  {HELP_FEATURES, 6, 335, 455, STYLE_WHITE},
    {HELP_FEATURES, 7, 335, 475, STYLE_WHITE},  {HELP_FEATURES, 8, 580, 300, STYLE_TITLE},
    {HELP_FEATURES, 9, 580, 320, STYLE_WHITE},  {HELP_FEATURES, 10, 580, 340, STYLE_WHITE},
    {HELP_FEATURES, 11, 580, 360, STYLE_WHITE},
};

constexpr float MIXERS_PITCH = 0.4f * PI;
constexpr SHelpLine BLOCKS[] = {
    {HELP_BLOCKS, 1, 197, 330, STYLE_TITLE},  {HELP_BLOCKS, 2, 197, 350, STYLE_WHITE},
    {HELP_BLOCKS, 3, 197, 422, STYLE_TITLE},  {HELP_BLOCKS, 4, 197, 442, STYLE_WHITE},
    {HELP_BLOCKS, 5, 197, 462, STYLE_WHITE},  {HELP_BLOCKS, 6, 197, 508, STYLE_TITLE},
    {HELP_BLOCKS, 7, 197, 528, STYLE_WHITE},  {HELP_BLOCKS, 8, 197, 548, STYLE_WHITE},
    {HELP_BLOCKS, 9, 197, 598, STYLE_TITLE},  {HELP_BLOCKS, 10, 630, 322, STYLE_TITLE},
    {HELP_BLOCKS, 11, 630, 342, STYLE_WHITE}, {HELP_BLOCKS, 12, 630, 362, STYLE_WHITE},
    {HELP_BLOCKS, 13, 630, 424, STYLE_TITLE}, {HELP_BLOCKS, 14, 630, 444, STYLE_WHITE},
    {HELP_BLOCKS, 15, 630, 464, STYLE_WHITE},
};

// The scene turned and the camera at its distance for the exhibits.
void SetExhibitCamera(float pitch, float roll, float distance)
{
    // SetupCamera takes no arguments, so the globals are filled before the call. They are not put
    // back afterwards, and whatever is drawn next with other angles has to set its own.
    g_sceneYaw = 0;
    g_scenePitch = pitch;
    g_sceneRoll = roll;
    g_cameraDistance = distance;
    SetupCamera();
}

void DrawBonusTexts(const SBonusRow& row)
{
    char points[GAME_TEXT_SIZE + 8];
    // The first row of page 2 gives key 2 at (257, 306) and, 20 below it, the prefix followed by
    // "150".
    std::snprintf(points, sizeof points, "%s%s", HelpText(HELP_BONUSES, 1), row.points);
    DrawHelpText(HelpText(HELP_BONUSES, row.name), row.textX, row.textY, STYLE_WHITE);
    DrawHelpText(points, row.textX, row.textY + POINTS_BELOW, STYLE_TITLE);
}
} // namespace

void DrawBonusPage(int page, float frameTime)
{
    // page must be 2, 3 or 4, as it is not checked here; DrawHelpPage passes no other.
    const SBonusPage& p = BONUS_PAGES[page - 2];
    IDirect3DDevice9* d = g_app.device;
    // Without a device the models are left out, but the texts are still drawn.
    if (d)
    {
        SetExhibitCamera(0, 0, EXHIBIT_CAMERA);
        // The help pages have their own bonus owner, so showing them does not advance the bonuses
        // in play. It is updated once a frame, ahead of the loop that draws its kinds.
        g_helpBonuses.Update(d, frameTime, true);
    }
    // The longer texts of the other language push some exhibits to the right.
    const float o = g_app.english ? 0.0f : 5.0f;
    for (int i = 0; i < p.count; ++i)
    {
        const SBonusRow& row = p.rows[i];
        // shift tells how strongly a row is pushed: outside English, BONUS_NEXT with shift 3 moves
        // from 47.5 to 62.5, while a row with shift 0 stays where it is.
        if (d)
            g_helpBonuses.DrawKindAt(d, row.x + row.shift * o, row.y, 0, row.kind, p.scale);
        DrawBonusTexts(row);
    }
}

void DrawFeaturesPage(float frameTime)
{
    IDirect3DDevice9* d = g_app.device;
    if (d)
        SetExhibitCamera(FEATURES_PITCH, FEATURES_ROLL, FEATURES_CAMERA);
    // Runs with or without a device, so the animation keeps its time even when no model can be
    // drawn.
    AdvanceTitleAnimation(frameTime);
    if (d)
    {
        for (const SShotRow& s : SHOTS)
        {
            // Only the angles change from model to model; the camera is not set up again and keeps
            // the distance given above. After the loop the globals hold the last row's angles.
            g_scenePitch = s.pitch;
            g_sceneRoll = s.roll;
            g_machine.DrawShotModel(D3DXVECTOR3(s.x, s.y, s.z), s.kind, s.scale);
        }
    }
    DrawHelpLines(FEATURES);
}

void DrawBlocksPage(float frameTime)
{
    if (g_app.device)
    {
        SetExhibitCamera(0, 0, EXHIBIT_CAMERA);
        g_blockField.DrawHelpBlocks(frameTime);
        // The blocks above are drawn at pitch 0 and only the mixers are tilted, by 72 degrees, so
        // this line has to stay between the two.
        g_scenePitch = MIXERS_PITCH;
        // These are the help page's own mixers, apart from those in play, and they advance by the
        // frame time before being drawn.
        g_helpMixers.Update(g_app.device, frameTime, false);
        g_helpMixers.Draw(g_app.device);
    }
    DrawHelpLines(BLOCKS);
}
