/*
 * Loads, owns and releases the pictures of the game's font and menu object, and sets the stage 0
 * texture matrix for scaled, scrolled or tiled pictures. LoadTextures fills the fields in stages:
 * the loading screen first, so that progress can be drawn with it, then the pictures chosen by the
 * local hour, and the required ones last. The constructor and ReleaseTextures share one table of
 * field addresses, so a field in that table is both cleared at the start and released at the end.
 * A failed load leaves the fields already filled in place, for ReleaseTextures to collect.
 */
#include <cassert>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/appstate.h"
#include "engine/font.h"
#include "engine/splash.h"
#include "platform/d3dx9/texture_prefetch.h"
#include "platform/win32/win32.h"

// The initial values put the scales, offsets and alpha at a limit or inside their range, with
// directions of 1 or -1. The texture fields are not in this list because the body clears them
// through the shared table.
CFont::CFont()
    : sprite(nullptr), sliderLength(310), day(true), waveScaleA(0.8f), waveScaleB(1.2f),
      waveDirA(1), waveDirB(-1), waveMax(1.2f), waveMin(0.8f), waveSpeed(0.9f), pulse(1),
      pulseDir(1), pulseMax(1.2f), pulseSpeed(0.1f), xOffset(15), xOffsetSpeed(5), xOffsetDir(-1),
      xOffsetMax(15), yOffset(4), yOffsetSpeed(5), yOffsetDir(1), yOffsetMax(8), alpha(256),
      alphaMin(150), alphaSpeed(300), alphaDir(1), cursorPulse(1), cursorPulseDir(1),
      cursorPulseActive(false)
{
    // Clearing must come before any load or release: ReleaseTextures tests these pointers, and
    // some fields, such as the pages of an absent level set, may never be assigned by a load.
    int count;
    IDirect3DTexture9*** fields = TextureFields(count);
    for (int i = 0; i < count; ++i)
        *fields[i] = nullptr;
}

// The fields are raw pointers, so destruction releases nothing. ReleaseTextures has to run first.
CFont::~CFont() = default;

// Every one of the 95 texture fields, in the order of the table.
IDirect3DTexture9*** CFont::TextureFields(int& count)
{
    // The table is one static array per thread, rewritten by each call. Use the result at once and
    // don't keep it across a call for another CFont on the same thread.
    static thread_local IDirect3DTexture9** fields[95];
    int n = 0;
    auto add = [&](IDirect3DTexture9*& field) { fields[n++] = &field; };
    for (IDirect3DTexture9** f :
         {&loadingBackground, &loadingProgressBar, &loadingSky, &fontTexture, &scrollBar,
          &scrollKnob, &panel, &secondPanel, &cursor, &shadow, &menuSky, &fieldBackground, &pointer,
          &cloud, &secondCloud, &productLogo, &batteryIcon, &snail, &blade})
        add(*f);
    for (auto& set : levelPages)
        for (auto& page : set)
            add(page);
    for (IDirect3DTexture9** f : {&energy, &editionLogo, &publisherLogo, &developerLogo, &listPanel,
                                  &secondListPanel, &panelBack, &base, &secondBase, &radar})
        add(*f);
    for (auto& t : planes)
        add(t);
    for (IDirect3DTexture9** f : {&airplane, &cabin, &water, &pb, &pad, &lock, &ball, &secondBall})
        add(*f);
    for (auto& t : sprites)
        add(t);
    for (auto& t : buttons)
        add(t);
    for (auto& t : skies)
        add(t);
    for (auto& t : linkPictures)
        add(t);
    for (auto& t : splashPictures)
        add(t);
    // A new texture field needs an add above, and both the array size and this number must grow
    // with it. A field left out would be neither cleared by the constructor nor released by
    // ReleaseTextures.
    assert(n == 95);
    count = n;
    return fields;
}

void CFont::ReleaseTextures()
{
    // The sprite is not in the table, since it is not a texture, and so is released by itself.
    SAFE_RELEASE(sprite);
    int count;
    IDirect3DTexture9*** fields = TextureFields(count);
    for (int i = 0; i < count; ++i)
        SAFE_RELEASE(*fields[i]);
}

namespace
{

// Pixels equal to the key become transparent, opaque black by default. The size defaults round the
// picture up to powers of two, and without a filter it is not stretched, so a 600 by 400 picture
// fills the top left of a 1024 by 512 texture. The managed pool lets the texture outlive a device
// reset. If info is given, it receives the size of the picture in the file, not that of the
// texture.
IDirect3DTexture9* LoadTexture(const char* file, D3DCOLOR key = 0xFF000000,
                               D3DXIMAGE_INFO* info = nullptr)
{
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(D3DXCreateTextureFromFileExA(
            g_app.device, file, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
            D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, key, info, nullptr, &texture)))
        SAFE_RELEASE(texture);
    // Null means failure, and the callers rely on that to choose between a message box and
    // silence.
    return texture;
}

// An optional texture: a failure shows its box (empty caption) and loading goes on.
void Optional(IDirect3DTexture9*& field, const char* file, const char* text)
{
    // The old pointer is overwritten without a release, here and in the other loads, so a reload
    // must follow ReleaseTextures.
    field = LoadTexture(file);
    if (!field)
        MessageBoxA(g_app.mainWindow, text, "", MB_OK);
}

// A required texture: a failure shows its box and ends the load.
bool Required(IDirect3DTexture9*& field, const char* file, const char* text, const char* caption)
{
    // On failure the field is left null, and the false result travels up through LoadTextures.
    field = LoadTexture(file);
    if (field)
        return true;
    MessageBoxA(g_app.mainWindow, text, caption, MB_OK);
    return false;
}

std::string InSet(bool day, const char* name)
{
    return std::string(day ? "graphics\\textures\\day\\" : "graphics\\textures\\night\\") + name;
}

// Sky pictures 0..3 are "1.jpg".."4.jpg", 4..12 "bg_1.jpg".."bg_9.jpg".
std::string SkyFile(int i)
{
    return i < 4 ? "graphics\\textures\\background\\" + std::to_string(i + 1) + ".jpg"
                 : "graphics\\textures\\background\\bg_" + std::to_string(i - 3) + ".jpg";
}

// Both numbers count from zero here and from one in the file name: set 1, page 0 gives
// "LevelPack_2\levels\levels_1.jpg".
std::string LevelPageFile(int set, int page)
{
    return "LevelPack_" + std::to_string(set + 1) + "\\levels\\levels_" + std::to_string(page + 1) +
           ".jpg";
}

// The first plane's file has no number, and the index is used as it stands for the rest: 0 gives
// "plane.jpg", 1 gives "plane_1.jpg".
std::string PlaneFile(int i)
{
    return i == 0 ? std::string("graphics//textures//plane//plane.jpg")
                  : "graphics//textures//plane//plane_" + std::to_string(i) + ".jpg";
}

// The files of the loads that follow the hour, in their order, for the loader to check ahead.
std::vector<std::string> FilesAfterTheHour(bool day, bool english, const bool* present)
{
    // This list repeats by hand the paths and order of the Load functions below, including their
    // conditions on the hour, the language and the level sets. A picture added, moved or renamed
    // there has to be changed here as well.
    std::vector<std::string> files;
    for (const char* name : {"menu_sky.jpg", "back_field.jpg", "cloud.png", "cloud_1.png",
                             "Quorvex2.png", "panel_back.png", "blade.png"})
        files.push_back(InSet(day, name));
    // The suffixes swap with the hour: by day "panel.png" comes before "panel_1.png", by night
    // after it, which is the order in which panel and secondPanel are loaded.
    const char* a = day ? "" : "_1";
    const char* b = day ? "_1" : "";
    for (const char* name : {"panel", "LPanel"})
    {
        files.push_back(std::string("graphics\\textures\\") + name + a + ".png");
        files.push_back(std::string("graphics\\textures\\") + name + b + ".png");
    }
    files.push_back("graphics\\textures\\battery_icon.png");
    if (english)
        files.push_back("graphics\\textures\\Vantor.png");
    files.push_back("graphics\\textures\\energy.png");
    files.push_back("graphics\\textures\\pointer.png");
    for (int i = 0; i < FONT_SKIES; ++i)
        files.push_back(SkyFile(i));
    for (const char* name :
         {"scrollbar.png", "scroll_pointer.png", "airplane.jpg", "cabin.jpg", "water.jpg", "pb.jpg",
          "pad.jpg", "lock.png", "cursor.png", "shadow.png"})
        files.push_back(std::string("graphics\\textures\\") + name);
    // The present test sits in the inner condition, so an absent set adds no pages.
    for (int set = 0; set < FONT_LEVEL_SETS; ++set)
        for (int page = 0; present[set] && page < FONT_LEVEL_PAGES; ++page)
            files.push_back(LevelPageFile(set, page));
    for (const char* name : {"base.jpg", "base_1.jpg", "radar.jpg"})
        files.push_back(std::string("graphics\\textures\\") + name);
    for (int i = 0; i < FONT_PLANES; ++i)
        files.push_back(PlaneFile(i));
    for (const char* name : {"ball.jpg", "ball_1.jpg", "sprite.png", "sprite_1.png", "sprite_2.png",
                             "bt_1.jpg", "bt_2.jpg", "snail.png"})
        files.push_back(std::string("graphics//textures//") + name);
    return files;
}

// The loading screen between the stages.
void ShowProgress(CFont& f, int progress)
{
    // Draws with textures filled by LoadLoadingScreen and with the sprite, so it belongs after
    // both have been set up. Either may be null after a failed load.
    ShowLoadingScreenFrame(f.sprite, f.loadingBackground, f.loadingProgressBar, f.loadingSky,
                           f.developerLogo, f.publisherLogo, progress, 255);
}

void LoadLoadingScreen(CFont& f)
{
    // These come before all other loads because ShowProgress uses five of them. The sixth, the
    // font texture, is loaded along with them.
    Optional(f.loadingBackground, "graphics\\textures\\load.png",
             "Font: Can't create english font");
    Optional(f.loadingProgressBar, "graphics\\textures\\load_pb.png",
             "Font: Can't create english font");
    Optional(f.developerLogo, "graphics\\textures\\VandrakeStudio.png",
             "Font: Can't create texture from file");
    Optional(f.publisherLogo, "graphics\\textures\\Tandrel.png",
             "Font: Can't create texture from file");
    Optional(f.fontTexture, "graphics\\textures\\font.png", "Font: Can't create english font");
    Optional(f.loadingSky, "graphics\\textures\\load_sky.jpg",
             "Font: Can't create texture from file");
}

void ShowSplashPictures(CFont& f)
{
    D3DXIMAGE_INFO info1 = {}, info2 = {};
    f.splashPictures[0] = LoadTexture("fsdata\\splash1.jpg", 0xFF000000, &info1);
    f.splashPictures[1] = LoadTexture("fsdata\\splash2.jpg", 0xFF000000, &info2);
    // A splash picture that failed to load is reported with an all-zero info, whatever the loader
    // may have written there. No message box is shown for it.
    if (!f.splashPictures[0])
        info1 = D3DXIMAGE_INFO{};
    if (!f.splashPictures[1])
        info2 = D3DXIMAGE_INFO{};
    // The splash scale is relative to a 1024 by 768 screen: 1280 by 960 gives 1.25 both ways. A
    // width or height of zero gives 1, so the scale never becomes zero.
    const float w = float(g_app.displayMode.Width), h = float(g_app.displayMode.Height);
    f.ShowSplashScreens(w != 0 ? w / 1024 : 1, h != 0 ? h / 768 : 1, info1, info2);
}

// The day or night pictures; false without the blade, which is required.
bool LoadDayOrNightPictures(CFont& f)
{
    const bool day = f.day;
    // The string made by this helper lives until the end of the full statement, so its c_str() may
    // be passed to a load but must not be stored.
    auto inSet = [day](const char* name) { return InSet(day, name); };
    Optional(f.menuSky, inSet("menu_sky.jpg").c_str(), "Font: Can't create menu_sky");
    Optional(f.fieldBackground, inSet("back_field.jpg").c_str(), "Font: Can't create back_field");
    Optional(f.cloud, inSet("cloud.png").c_str(), "Font: Can't create cloud");
    Optional(f.secondCloud, inSet("cloud_1.png").c_str(), "Font: Can't create cloud_1");
    Optional(f.productLogo, inSet("Quorvex2.png").c_str(), "Font: Can't create quorvex_logo");
    Optional(f.panelBack, inSet("panel_back.png").c_str(), "Font: Can't create texture from file");
    if (!Required(f.blade, inSet("blade.png").c_str(), "Can't create texture from file (blade)",
                  "Error"))
        return false;
    // The two panels use the same pair of files day and night, with their roles swapped. The list
    // panels below follow the same pattern.
    Optional(f.panel, day ? "graphics\\textures\\panel.png" : "graphics\\textures\\panel_1.png",
             "Font: Can't create texture from file");
    Optional(f.secondPanel,
             day ? "graphics\\textures\\panel_1.png" : "graphics\\textures\\panel.png",
             "Font: Can't create texture from file");
    Optional(f.listPanel,
             day ? "graphics\\textures\\LPanel.png" : "graphics\\textures\\LPanel_1.png",
             "Font: Can't create texture from file");
    Optional(f.secondListPanel,
             day ? "graphics\\textures\\LPanel_1.png" : "graphics\\textures\\LPanel.png",
             "Font: Can't create texture from file");
    return true;
}

// Sky n of the "bg_n" pictures.
void LoadNumberedSky(CFont& f, int n)
{
    char text[128];
    snprintf(text, sizeof text, "Font: Can't create background texture bg_%d", n);
    // Number n lands in slot 3 + n, after the four plain skies: n = 1 fills skies[4] from
    // "bg_1.jpg", and n = 9 fills skies[12].
    Optional(f.skies[3 + n], SkyFile(3 + n).c_str(), text);
}

void LoadHudPicturesAndFirstSkies(CFont& f)
{
    Optional(f.batteryIcon, "graphics\\textures\\battery_icon.png",
             "Font: Can't create texture (battery icon)");
    // In other languages the field is not touched and stays null, so whoever draws it has to test
    // for that.
    if (g_app.english)
        Optional(f.editionLogo, "graphics\\textures\\Vantor.png",
                 "Font: Can't create texture from file");
    Optional(f.energy, "graphics\\textures\\energy.png", "Font: Can't create texture from file");
    Optional(f.pointer, "graphics\\textures\\pointer.png", "Font: Can't create pointer");
    char text[128];
    for (int i = 0; i < 4; ++i)
    {
        snprintf(text, sizeof text, "Font: Can't create background texture %d", i + 1);
        Optional(f.skies[i], SkyFile(i).c_str(), text);
    }
    // The numbered skies are split between two stages: the first two here, the other seven after
    // the next progress step.
    LoadNumberedSky(f, 1);
    LoadNumberedSky(f, 2);
}

void LoadSkiesAndScenePictures(CFont& f, const bool (&present)[FONT_LEVEL_SETS])
{
    for (int n = 3; n <= 9; ++n)
        LoadNumberedSky(f, n);
    const char* kPlain = "Font: Can't create texture from file";
    Optional(f.scrollBar, "graphics\\textures\\scrollbar.png", kPlain);
    Optional(f.scrollKnob, "graphics\\textures\\scroll_pointer.png", kPlain);
    Optional(f.airplane, "graphics\\textures\\airplane.jpg", kPlain);
    Optional(f.cabin, "graphics\\textures\\cabin.jpg", kPlain);
    Optional(f.water, "graphics\\textures\\water.jpg", kPlain);
    Optional(f.pb, "graphics\\textures\\pb.jpg", kPlain);
    Optional(f.pad, "graphics\\textures\\pad.jpg", kPlain);
    Optional(f.lock, "graphics\\textures\\lock.png", kPlain);
    Optional(f.cursor, "graphics\\textures\\cursor.png", kPlain);
    Optional(f.shadow, "graphics\\textures\\shadow.png", "Font: Can't create shadow");
    for (int s = 0; s < FONT_LEVEL_SETS; ++s)
    {
        // Pages of an absent set are skipped without a message and their fields are left as they
        // were, null after construction.
        if (!present[s])
            continue;
        for (int p = 0; p < FONT_LEVEL_PAGES; ++p)
            Optional(f.levelPages[s][p], LevelPageFile(s, p).c_str(), kPlain);
    }
}

void LoadTowerAndPlanePictures(CFont& f)
{
    Optional(f.base, "graphics\\textures\\base.jpg", "Font: Can't create base texture from file");
    Optional(f.secondBase, "graphics\\textures\\base_1.jpg",
             "Font: Can't create base texture from file");
    Optional(f.radar, "graphics\\textures\\radar.jpg", "Font: Can't create base texture from file");
    for (int i = 0; i < FONT_PLANES; ++i)
    {
        // Handled here rather than by Optional because the box has a caption. A missing plane
        // still doesn't stop the load.
        f.planes[i] = LoadTexture(PlaneFile(i).c_str());
        if (!f.planes[i])
            MessageBoxA(g_app.mainWindow, "Could't create texture from file", "Quorvex 2", MB_OK);
    }
}

// The balls' and sprites' pictures, the buttons and the snail: all required.
bool LoadRequiredPictures(CFont& f)
{
    // The chain stops at the first failure, so the user sees one box and the later fields are not
    // loaded. The order of the terms is thus also the order of loading.
    return Required(f.ball, "graphics//textures//ball.jpg", "Could not find the ball texture",
                    "Quorvex 2") &&
           Required(f.secondBall, "graphics//textures//ball_1.jpg",
                    "Could not find the ball texture", "Quorvex 2") &&
           Required(f.sprites[0], "graphics//textures//sprite.png",
                    "Can't create texture from file (0)", "Error") &&
           Required(f.sprites[1], "graphics//textures//sprite_1.png",
                    "Can't create texture from file (1)", "Error") &&
           Required(f.sprites[2], "graphics//textures//sprite_2.png",
                    "Can't create texture from file (2)", "Error") &&
           Required(f.buttons[0], "graphics//textures//bt_1.jpg",
                    "Can't create texture from file (bt_1)", "Error") &&
           Required(f.buttons[1], "graphics//textures//bt_2.jpg",
                    "Can't create texture from file (bt_2)", "Error") &&
           Required(f.snail, "graphics//textures//snail.png",
                    "Can't create texture from file (snail)", "Error");
}

} // namespace

// The flag asks for the splash pictures as well. False means that a required picture is missing;
// textures loaded up to then stay in their fields.
bool CFont::LoadTextures(bool first)
{
    // Only files whose names don't depend on the hour can be listed this early. The rest follow in
    // a second list once day is known.
    std::vector<std::string> early = {
        "graphics\\textures\\load.png",           "graphics\\textures\\load_pb.png",
        "graphics\\textures\\VandrakeStudio.png", "graphics\\textures\\Tandrel.png",
        "graphics\\textures\\font.png",           "graphics\\textures\\load_sky.jpg"};
    if (first)
        early.insert(early.end(), {"fsdata\\splash1.jpg", "fsdata\\splash2.jpg"});
    early.insert(early.end(), {"fsdata\\logo_a.png", "fsdata\\logo_na.png"});
    qv::PrefetchTextureFiles(early);

    // A missing sprite is reported but doesn't end the load, so sprite may be null from here on.
    if (FAILED(D3DXCreateSprite(g_app.device, &sprite)))
    {
        sprite = nullptr;
        MessageBoxA(g_app.mainWindow, "Font: Can't create sprite", "", MB_OK);
    }
    LoadLoadingScreen(*this);
    if (first)
        ShowSplashPictures(*this);
    // The picture-link pictures load silently.
    linkPictures[0] = LoadTexture("fsdata\\logo_a.png", 0xFF111111);
    // These two use a dark grey key in place of the default, so their pure black pixels stay
    // opaque.
    linkPictures[1] = LoadTexture("fsdata\\logo_na.png", 0xFF111111);

    // Day or night by the local hour.
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Day runs from 6:00 to 17:59: hour 6 and hour 17 are day, hours 5 and 18 are night. The value
    // must be set before the file list and the picture loads, which both read it.
    day = now.wHour >= 6 && now.wHour < 18;
    // The first set counts as present without a test. The same array goes to the file list and to
    // the page loads, which keeps the two in step.
    const bool present[FONT_LEVEL_SETS] = {true, g_app.hasLevelSet2, g_app.hasLevelSet3,
                                           g_app.hasLevelSet4};
    qv::PrefetchTextureFiles(FilesAfterTheHour(day, g_app.english, present));
    if (!LoadDayOrNightPictures(*this))
        return false;
    ShowProgress(*this, 1);
    LoadHudPicturesAndFirstSkies(*this);
    ShowProgress(*this, 2);
    LoadSkiesAndScenePictures(*this, present);
    ShowProgress(*this, 3);
    LoadTowerAndPlanePictures(*this);
    if (!LoadRequiredPictures(*this))
        return false;
    sliderLength = 310;
    return true;
}

// Changes just the two scale entries, so the caller's matrix must already be valid, and an offset
// gathered by ScrollTexture is kept.
void SetTextureScale(float scale, D3DXMATRIX* matrix)
{
    matrix->_11 = scale;
    matrix->_22 = scale;
    g_app.device->SetTransform(D3DTS_TEXTURE0, matrix);
}

// For two-dimensional coordinates the offset sits in the third row, not the fourth. It builds up
// in the caller's matrix: a speed of 0.25 with dt 0.02 adds 0.005 per call. Nothing wraps it here,
// and the ignored parameter has no effect.
void ScrollTexture(D3DXMATRIX* matrix, float speedU, float speedV, float ignored, float dt)
{
    matrix->_31 += speedU * dt;
    matrix->_32 += speedV * dt;
    g_app.device->SetTransform(D3DTS_TEXTURE0, matrix);
}

// Selects one cell of a grid: scale 0.25 and column 2 turn u from 0..1 into 0.5..0.75. Column and
// row count from zero. The matrix replaces the one set before, and has effect only while texture
// transforms are enabled on stage 0.
void SetTextureCellXY(float scaleX, float scaleY, int column, int row)
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    m._11 = scaleX;
    m._22 = scaleY;
    m._31 = float(column) * scaleX;
    m._32 = float(row) * scaleY;
    g_app.device->SetTransform(D3DTS_TEXTURE0, &m);
}

// For grids with as many rows as columns, where one scale serves both directions.
void SetTextureCell(float scale, int column, int row)
{
    SetTextureCellXY(scale, scale, column, row);
}
