/*
 * Draws the parts of the menu that are not items: the animated backdrop, the texts of the current
 * screen, the bottom line and the opening fade. DrawMenuBackdrop moves the shared g_menuBackdrop
 * on by one frame and paints it from back to front; DrawMenuTexts adds the texts and lets the fade
 * cover them last. The current screen is recognised by the item that owns it, found by its text or
 * id, so these lookups depend on how the menu tree was built. Positions belong to a fixed layout
 * that the menu's scaleX and scaleY fit to the screen.
 */
#include "menu/menuscreens.h"

#include "engine/animation.h"
#include "engine/appstate.h"
#include "engine/font.h"
#include "engine/scene.h"
#include "game/camera.h"
#include "game/game.h"
#include "game/machine.h"
#include "menu/help.h"
#include "menu/highscores.h"
#include "menu/menu.h"
#include "menu/players.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

CMenuBackdrop g_menuBackdrop;

namespace
{
constexpr D3DCOLOR WHITE = 0xFFFFFFFF;
constexpr D3DCOLOR YELLOW = 0xFFFFFF00;
constexpr D3DCOLOR TITLE = 0xFFFFFFBB;
constexpr D3DCOLOR CLOUD_COLOUR = 0xAAFFFFFF;
constexpr float PI = 3.14159265f;

constexpr float WAVE_TOP = 140.0f;
constexpr float WAVE_SPEED = 40.0f;
constexpr float CLOUD_RETURN = -260.0f;
constexpr float CLOUD_END = 1030.0f;
constexpr float AIRPLANE_TURN = 750.0f;
constexpr float AIRPLANE_SPEED = 100.0f;
constexpr int SNAIL_LAST_FRAME = 47;
constexpr float SNAIL_FRAME_TIME = 0.05f;
constexpr float SNAIL_REST = 1.5f;
constexpr float FADE_SPEED = 500.0f;
constexpr const char* VERSION = "2.14";

// The clouds: where each starts, its speed in units per second, its height (the waving ones
// move with the wave) and its size.
struct SCloudRow
{
    float start, speed, y;
    bool waves;
    float scale;
};
constexpr SCloudRow CLOUDS[MENU_CLOUDS] = {
    {-260, 45, 75, true, 1.0f},  {80, 35, 95, false, 1.0f},   {250, 50, 190, false, 0.75f},
    {550, 40, 15, false, 0.95f}, {750, 35, 120, true, 0.85f}, {220, 50, 35, false, 0.75f},
    {650, 60, 135, false, 1.0f},
};

D3DCOLOR Grey(float level)
{
    const D3DCOLOR c = static_cast<D3DCOLOR>(level) & 0xFF;
    return 0xFF000000u | c << 16 | c << 8 | c;
}

// A sprite at a place and size of the design layout.
void DrawDesignSprite(IDirect3DTexture9* texture, float x, float y, float scale, D3DCOLOR colour)
{
    const float sx = g_menu->scaleX, sy = g_menu->scaleY;
    g_font.DrawSprite(texture, x * sx, y * sy, scale * sx, scale * sy, colour);
}

// A text centred on the layout's middle.
void DrawCentred(const char* text, float y, float scale, D3DCOLOR colour)
{
    const float sx = g_menu->scaleX, sy = g_menu->scaleY;
    g_font.DrawText(text, 512.0f * sx, y * sy, true, scale * sx, scale * sy, colour);
}

// A line of the screen's texts, cut to its buffer.
template <size_t N> void Format(char (&line)[N], const char* format, ...)
{
    va_list args;
    va_start(args, format);
    if (std::vsnprintf(line, N, format, args) < 0)
        line[0] = 0;
    va_end(args);
}

const char* T(int n)
{
    return g_game.playersTexts[n - 1];
}

bool Showing(const CMenuItem* owner)
{
    // currentScreen is null on the root, so without the null test an owner that was not found
    // would count as shown there.
    return owner && g_menu->currentScreen == owner;
}

bool ShowingText(int section, int key)
{
    // The text is that of the owner, not of a title: (MENU_PLAYERS, 2) is the delete button and so
    // means the screen below it, and key 0 means the screen owned by a section's header.
    return Showing(g_menu->FindItem(g_menu->Text(section, key)));
}

// A level page of a present set: the set's button or one of its next buttons owns it.
bool ShowingLevelPage()
{
    const bool present[LEVEL_SET_COUNT] = {true, g_app.hasLevelSet2, g_app.hasLevelSet3,
                                           g_app.hasLevelSet4};
    for (int set = 0; set < LEVEL_SET_COUNT; ++set)
    {
        if (!present[set])
            continue;
        int id = 22 + set;
        for (int page = 0; page < FONT_LEVEL_PAGES; ++page)
        {
            if (Showing(g_menu->FindItemById(id)))
                return true;
            // These ids have to match those the level pages are built with: the first set gives
            // 22, 223, 2234 and so on.
            id = id * 10 + (page == 0 ? 3 : 4);
        }
    }
    return false;
}

// The screens drawn over the field background.
bool ShowingFieldScreen()
{
    return ShowingLevelPage() || ShowingText(MENU_MAIN, 0) || ShowingText(MENU_LAST_GAME, 0) ||
           ShownHelpPage() != 0 || ShowingText(MENU_MAIN, 8) || ShowingText(MENU_PLAYERS, 1) ||
           ShowingText(MENU_PLAYERS, 2) || ShowingText(MENU_CREATE, 2) ||
           ShowingText(MENU_GRAPHICS, 4);
}

void DrawClouds()
{
    const CMenuBackdrop& b = g_menuBackdrop;
    for (int i = 0; i < MENU_CLOUDS; ++i)
    {
        const SCloudRow& c = CLOUDS[i];
        // Over the wave's range of 0 to 140 the cosine passes both 1 and -1, so a cloud at height
        // 75 drifts between 70 and 80.
        const float y = c.waves ? c.y - 5.0f * std::cos(0.03f * b.wave) : c.y;
        DrawDesignSprite(g_font.cloud, b.clouds[i], y, c.scale, CLOUD_COLOUR);
    }
    // The wave serves as the alpha too, so this cloud is invisible at 0 and strongest at 140 of
    // 255. The clamping in Animate keeps the value within a byte.
    const float glowAlpha = static_cast<float>(static_cast<int>(b.wave));
    DrawDesignSprite(g_font.secondCloud, 650.0f + 10.0f * std::sin(0.025f * b.wave),
                     280.0f + 10.0f * std::cos(0.0125f * b.wave), 1.0f,
                     static_cast<D3DCOLOR>(glowAlpha) << 24 | 0x00FFFFFFu);
}

// The airplane crossing the title, in a camera of its own.
void DrawAirplane()
{
    const CMenuBackdrop& b = g_menuBackdrop;
    // The scene globals are set before SetupCamera so that it works from the airplane's angles.
    // They are not put back afterwards, so later 3D drawing has to set its own.
    g_sceneYaw = 0.0f;
    g_scenePitch = 1.0995574f;
    g_cameraDistance = -201.0f;
    g_sceneRoll = static_cast<float>(b.airplaneDirection) * PI / 2.0f;
    if (!g_app.device)
        return;
    SetupCamera();
    const float d = static_cast<float>(b.airplaneDirection);
    // The position runs from -750 * d to 750 * d, so -d * position goes from 750 to -750 in either
    // direction; what tells the two flights apart is the side they fly on and the roll.
    g_machine.DrawShotModel(D3DXVECTOR3(300.0f * d, -d * b.airplanePosition, -b.airplaneDepth),
                            SHOT_AIRPLANE_1, 1.0f);
}

void DrawSnail()
{
    const int f = g_menuBackdrop.snailFrame;
    const float sx = g_menu->scaleX, sy = g_menu->scaleY;
    // The sheet holds 8 frames to a row, so frame 47 is column 7 of row 5.
    g_font.DrawSpriteCellRotated(g_font.snail, 138.0f * sx, 261.0f * sy, sx, sy, WHITE, 128, 128,
                                 f % 8, f / 8, 0.0f);
}

// The first present set the current player has not completed; -1 when every one is.
int FirstIncompleteSet(const SPlayer& player)
{
    const bool present[LEVEL_SET_COUNT] = {true, g_app.hasLevelSet2, g_app.hasLevelSet3,
                                           g_app.hasLevelSet4};
    for (int set = 0; set < LEVEL_SET_COUNT; ++set)
        if (present[set] && !player.completed[set])
            return set;
    return -1;
}

const char* SetName(int set)
{
    return g_menu->Text(MENU_LEVELS_PACK, set + 1);
}

// The end of a level set: the next set to play, or every set done.
void DrawSetCompleteTexts()
{
    const SPlayer* player = CurrentPlayerRecord();
    // Without a player record next is -1 and the texts for every set done are shown.
    const int next = player ? FirstIncompleteSet(*player) : -1;
    DrawCentred(T(13), 335, 0.9f, WHITE);
    if (next < 0)
    {
        DrawCentred(T(16), 370, 0.8f, WHITE);
        DrawCentred(T(19), 410, 0.8f, TITLE);
        return;
    }
    const int set = g_app.levelSet >= 0 && g_app.levelSet < LEVEL_SET_COUNT ? g_app.levelSet : 0;
    char line[3 * GAME_TEXT_SIZE + MENU_LABEL_SIZE];
    if (g_app.english)
        Format(line, "%s %s!", T(14), SetName(set));
    else
        Format(line, "%s %s %s!", T(14), SetName(set), T(18));
    DrawCentred(line, 370, 0.9f, WHITE);
    if (g_app.english)
        Format(line, "%s %s?", T(17), SetName(next));
    else
        Format(line, "%s (%s %s)?", T(17), SetName(next), T(18));
    DrawCentred(line, 410, 0.8f, TITLE);
}

void DrawGreeting()
{
    const SPlayer* player = CurrentPlayerRecord();
    if (!player)
        return;
    char line[GAME_TEXT_SIZE + PLAYER_NAME_SIZE + 2];
    Format(line, "%s%.*s!", T(1), PLAYER_NAME_SIZE, player->name);
    DrawCentred(line, 280, 0.75f, YELLOW);
}

void DrawPauseTexts()
{
    const float sx = g_menu->scaleX, sy = g_menu->scaleY;
    for (float x : {201.0f, 823.0f})
        g_font.DrawPulseText(true, true, g_game.versionTexts[5], x * sx, 100.0f * sy, true, sx, sy,
                             WHITE);
}

// The texts of the screen shown.
void DrawScreenTexts(float frameTime)
{
    CMenu& m = *g_menu;
    // The root has no owner and is told by the null screen. Below, (MENU_LAST_GAME, 0) means the
    // continue screen, whose owner is the last-game header, and (MENU_MAIN, 0) means the last-game
    // screen itself.
    if (!m.currentScreen)
    {
        DrawGreeting();
        if (g_app.gameState == GAME_STATE_PAUSE)
            DrawPauseTexts();
    }
    else if (ShowingText(MENU_LAST_GAME, 0))
        DrawSetCompleteTexts();
    else if (ShowingText(MENU_MAIN, 0))
    {
        DrawCentred(T(20), 340, 0.8f, WHITE);
        DrawCentred(T(21), 370, 0.8f, WHITE);
        DrawCentred(T(22), 410, 0.8f, TITLE);
    }
    else if (CreateScreenShown())
        DrawCentred(T(4), 320, 0.8f, WHITE);
    else if (ShowingText(MENU_CREATE, 2))
    {
        DrawCentred(T(2), 320, 0.8f, WHITE);
        DrawCentred(T(3), 350, 0.8f, WHITE);
    }
    else if (ShowingText(MENU_MAIN, 4))
        DrawHighScoreTable(frameTime);
    else if (ShowingText(MENU_PLAYERS, 2))
    {
        if (const SPlayer* player = CurrentPlayerRecord())
            DrawCentred(player->name, 320, 1.0f, WHITE);
    }
    else if (ShowingText(MENU_GRAPHICS, 4))
    {
        DrawCentred(T(5), 320, 0.8f, WHITE);
        DrawCentred(T(6), 350, 0.8f, WHITE);
    }
    else if (const int page = ShownHelpPage())
        DrawHelpPage(page, frameTime);
    DrawPlayerNameEntry(frameTime);
}

void DrawBottomLine()
{
    const float sx = g_menu->scaleX, sy = g_menu->scaleY;
    char line[2 * GAME_TEXT_SIZE + 8];
    Format(line, "%s %s", g_game.versionTexts[4], VERSION);
    g_font.DrawText(line, 940.0f * sx, 750.0f * sy, true, 0.5f * sx, 0.5f * sy, TITLE);
    // The credit line: the studio and the publisher of the text file.
    Format(line, "%s - %s", g_game.versionTexts[1], g_game.versionTexts[2]);
    g_font.DrawText(line, 527.0f * sx, 750.0f * sy, true, 0.5f * sx, 0.5f * sy, WHITE);
}

// The first half second fades in from black over everything.
void DrawFade(float frameTime)
{
    float& fade = g_menuBackdrop.fade;
    // From 255 at 500 per second the fade lasts about 0.51 seconds. A frame time of 500 or more
    // takes off only 2.
    fade -= frameTime >= FADE_SPEED ? 2.0f : FADE_SPEED * frameTime;
    if (fade < 0.0f)
        fade = 0.0f;
    // Once clear it changes no pixel: the full-screen sprite is left out.
    if (fade > 0.0f)
        g_font.DrawSprite(g_font.menuSky, 0, 0, g_app.backdropScaleX, g_app.backdropScaleY,
                          static_cast<D3DCOLOR>(fade) << 24);
}
} // namespace

void AdvanceTitleAnimation(float frameTime)
{
    CMachine& m = g_machine;
    PingPong(m.wobbleDirection, -m.wobbleBound, m.wobbleBound, m.wobbleSpeed, m.wobbleValue,
             frameTime);
    m.titleClock += frameTime;
}

// The airplane starts exactly at its turning point, heading back. That does not count as past the
// limit, so the first flight sets off at once with the depth given here.
CMenuBackdrop::CMenuBackdrop()
    : wave(WAVE_TOP), waveDirection(-1.0f), airplanePosition(AIRPLANE_TURN), airplaneDirection(-1),
      airplaneDepth(-10.0f), snailFrame(0), snailStep(1), snailTimer(0.0f),
      snailDelay(SNAIL_FRAME_TIME), fade(255.0f)
{
    for (int i = 0; i < MENU_CLOUDS; ++i)
        clouds[i] = CLOUDS[i].start;
}

void CMenuBackdrop::Animate(float frameTime)
{
    // The wave takes 140 / 40 = 3.5 seconds each way. Value and direction are corrected together,
    // so a long frame cannot leave it outside its range.
    wave += waveDirection * WAVE_SPEED * frameTime;
    if (wave > WAVE_TOP)
    {
        wave = WAVE_TOP;
        waveDirection = -1.0f;
    }
    else if (wave < 0.0f)
    {
        wave = 0.0f;
        waveDirection = 1.0f;
    }
    for (int i = 0; i < MENU_CLOUDS; ++i)
        clouds[i] = clouds[i] > CLOUD_END ? CLOUD_RETURN : clouds[i] + CLOUDS[i].speed * frameTime;

    // The turn needs a position past the limit, and the reset lands on exactly 750 or -750, so the
    // next frame moves on instead of turning again. A crossing takes 1500 / 100 = 15 seconds.
    if (std::fabs(airplanePosition) > AIRPLANE_TURN)
    {
        // This restarts the rand sequence for the rest of the program as well, at each turn.
        srand(timeGetTime());
        airplaneDepth = 20.0f - static_cast<float>(rand() % 100);
        // The old direction is needed here, so the sign flips only afterwards: leaving at -751
        // with direction -1 restarts at -750 with direction 1.
        airplanePosition = static_cast<float>(airplaneDirection) * AIRPLANE_TURN;
        airplaneDirection = -airplaneDirection;
    }
    else
        airplanePosition += static_cast<float>(airplaneDirection) * AIRPLANE_SPEED * frameTime;

    snailTimer += frameTime;
    // One call makes at most one step and the time left over is dropped, so slow frames slow the
    // snail down.
    if (snailTimer > snailDelay)
    {
        snailFrame += snailStep;
        snailDelay = SNAIL_FRAME_TIME;
        snailTimer = 0.0f;
        if (snailFrame > SNAIL_LAST_FRAME)
        {
            snailFrame = SNAIL_LAST_FRAME;
            snailStep = -1;
        }
        if (snailFrame < 0)
        {
            snailFrame = 0;
            snailStep = 1;
            // Replaces the normal delay set above for one step, so the snail rests on frame 0 for
            // 1.5 seconds before it starts again.
            snailDelay = SNAIL_REST;
        }
    }
}

void DrawMenuBackdrop(float frameTime)
{
    // The helpers below use g_menu without testing it, so this check has to come first.
    if (!g_menu)
        return;
    g_font.DrawSprite(g_font.menuSky, 0, 0, g_app.backdropScaleX, g_app.backdropScaleY,
                      Grey(g_app.menuBackAlpha));
    // Drawing also advances the animation, so this function has to run once per frame; a second
    // call would double the speed of everything that moves.
    g_menuBackdrop.Animate(frameTime);
    DrawClouds();
    // The features page runs the bat's title animation itself, behind its camera.
    if (ShownHelpPage() != HELP_FEATURES_PAGE)
        AdvanceTitleAnimation(frameTime);
    DrawAirplane();
    DrawDesignSprite(g_font.productLogo, 357, 2, 1.0f, WHITE);
    DrawSnail();
    DrawDesignSprite(g_font.blade, 0, 256, 1.0f, WHITE);
    if (ShowingFieldScreen())
        DrawDesignSprite(g_font.fieldBackground, 67, 275, 1.0f, WHITE);
    if (g_app.english)
        for (float x : {10.0f, 823.0f})
            DrawDesignSprite(g_font.editionLogo, x, 10, 0.75f, WHITE);
}

void DrawMenuTexts(float frameTime)
{
    if (!g_menu)
        return;
    DrawScreenTexts(frameTime);
    DrawBottomLine();
    DrawFade(frameTime);
}
