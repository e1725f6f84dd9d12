// The 2D kit: every texture outside the models, the one sprite interface, the bitmap font
// "font.png" with its glyph table, sprite and panel drawing, the cursor and the text animation.
#pragma once

#include "engine/animation.h"
#include "platform/d3dx9/d3dx9.h"

struct SFontGlyph
{
    int code; // the character as a signed 8-bit value
    int x, y; // top-left corner of its cell in "font.png"
    int width;
    int height;
};

constexpr int FONT_GLYPH_COUNT = 169;
constexpr int FONT_GLYPH_HEIGHT = 36;
extern const SFontGlyph g_fontGlyphs[FONT_GLYPH_COUNT];

constexpr int FONT_LEVEL_SETS = 4;
constexpr int FONT_LEVEL_PAGES = 5;
constexpr int FONT_PLANES = 16;
constexpr int FONT_SKIES = 13;

class CFont
{
public:
    CFont();
    ~CFont();

    // Texture set (the file of each field is in the loader).
    bool LoadTextures(bool first);
    void ReleaseTextures();
    // The splash pictures of the first load, shown before the loading screen.
    void ShowSplashScreens(float scaleX, float scaleY, const D3DXIMAGE_INFO& splash1,
                           const D3DXIMAGE_INFO& splash2);

    // Text in the bitmap font, and sprites; every call is one sprite batch of its own.
    bool DrawText(const char* text, float x, float y, bool centred, float scaleX, float scaleY,
                  D3DCOLOR color);
    bool DrawWaveText(const char* text, float x, float y, bool centred, float scaleX, float scaleY,
                      D3DCOLOR color);
    bool DrawPulseText(bool animatedAlpha, bool pulsing, const char* text, float x, float y,
                       bool centred, float scaleX, float scaleY, D3DCOLOR color);
    HRESULT DrawSprite(IDirect3DTexture9* texture, float x, float y, float scaleX, float scaleY,
                       D3DCOLOR color);
    HRESULT DrawSpriteCell(IDirect3DTexture9* texture, float x, float y, float scaleX, float scaleY,
                           D3DCOLOR color, float cellWidth, float cellHeight, int column, int row);
    HRESULT DrawSpriteCellRotated(IDirect3DTexture9* texture, float x, float y, float scaleX,
                                  float scaleY, D3DCOLOR color, float cellWidth, float cellHeight,
                                  int column, int row, float angle);
    HRESULT DrawPanel(bool second, float x, float y, float scaleX, float scaleY, D3DCOLOR color);
    void DrawScrollBar(float x, float y, float knobX, float ignored, D3DCOLOR color, float scaleX,
                       float scaleY);
    HRESULT DrawCursor(float x, float y, float scaleX, float scaleY, D3DCOLOR color);
    void Animate(float dt);
    // Shadow blobs under the bonuses, shots, balls and mixers.
    void DrawShadows(IDirect3DDevice9* device);

    // The 95 textures, null when not loaded.
    IDirect3DTexture9* loadingBackground;  // load.png
    IDirect3DTexture9* loadingProgressBar; // load_pb.png
    IDirect3DTexture9* loadingSky;         // load_sky.jpg
    IDirect3DTexture9* fontTexture;        // font.png
    IDirect3DTexture9* scrollBar;
    IDirect3DTexture9* scrollKnob;
    IDirect3DTexture9* panel;       // day panel.png, night panel_1.png
    IDirect3DTexture9* secondPanel; // day panel_1.png, night panel.png
    IDirect3DTexture9* cursor;
    IDirect3DTexture9* shadow;
    IDirect3DTexture9* menuSky;
    IDirect3DTexture9* fieldBackground;
    IDirect3DTexture9* pointer;
    IDirect3DTexture9* cloud;
    IDirect3DTexture9* secondCloud;
    IDirect3DTexture9* productLogo;
    IDirect3DTexture9* batteryIcon;
    IDirect3DTexture9* snail;
    IDirect3DTexture9* blade;
    IDirect3DTexture9* levelPages[FONT_LEVEL_SETS][FONT_LEVEL_PAGES];
    IDirect3DTexture9* energy;
    IDirect3DTexture9* editionLogo;
    IDirect3DTexture9* publisherLogo;
    IDirect3DTexture9* developerLogo;
    IDirect3DTexture9* listPanel;
    IDirect3DTexture9* secondListPanel;
    IDirect3DTexture9* panelBack;
    IDirect3DTexture9* base;
    IDirect3DTexture9* secondBase;
    IDirect3DTexture9* radar;
    IDirect3DTexture9* planes[FONT_PLANES];
    IDirect3DTexture9* airplane;
    IDirect3DTexture9* cabin;
    IDirect3DTexture9* water;
    IDirect3DTexture9* pb;
    IDirect3DTexture9* pad;
    IDirect3DTexture9* lock;
    IDirect3DTexture9* ball;
    IDirect3DTexture9* secondBall;
    IDirect3DTexture9* sprites[3];
    IDirect3DTexture9* buttons[2];
    IDirect3DTexture9* skies[FONT_SKIES]; // 0..3: 1.jpg..4.jpg, 4..12: bg_1.jpg..bg_9.jpg
    IDirect3DTexture9* linkPictures[2];   // logo_a.png, logo_na.png
    IDirect3DTexture9* splashPictures[2]; // splash1.jpg, splash2.jpg

    ID3DXSprite* sprite;
    int sliderLength;
    bool day;

    // Text and cursor animation.
    float waveScaleA, waveScaleB;
    float waveDirA, waveDirB;
    float waveMax, waveMin, waveSpeed;
    float pulse, pulseDir, pulseMax, pulseSpeed;
    float xOffset, xOffsetSpeed, xOffsetDir, xOffsetMax;
    float yOffset, yOffsetSpeed, yOffsetDir, yOffsetMax;
    float alpha, alphaMin, alphaSpeed, alphaDir;
    float cursorPulse, cursorPulseDir;
    bool cursorPulseActive;

private:
    IDirect3DTexture9*** TextureFields(int& count);
    HRESULT DrawGlyphs(const char* text, float penX, float y, float scaleX, float scaleY,
                       float advanceScale, D3DCOLOR color);
};

// Unscaled width of a text in the bitmap font, and its integer rectangle.
float FontTextWidth(const char* text);
void FontTextRect(const char* text, float x, float y, bool centred, RECT* rect);

// Stage-0 texture transforms (the matrix functions set no texture-transform flags).
void SetTextureScale(float scale, D3DXMATRIX* matrix);
void ScrollTexture(D3DXMATRIX* matrix, float speedU, float speedV, float ignored, float dt);
void SetTextureCell(float scale, int column, int row);
void SetTextureCellXY(float scaleX, float scaleY, int column, int row);

extern CFont g_font;
