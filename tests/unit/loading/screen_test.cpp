// The loading screen's layout and progress bar, the splash sequence and the intro's fade.
#include "app/loading.h"
#include "engine/splash.h"
#include "fixture.h"

#include <cmath>

// Declared by hand, so the signature must stay in step with the definition. Called once a frame
// with the time step in seconds; true means the intro has ended.
bool RunIntro(float dt);

namespace
{

// Gives the loading screen a sprite and five textures of its own, so a recorded draw can be told
// by its texture pointer alone.
class Screen : public Loading
{
protected:
    void SetUp() override
    {
        Loading::SetUp();
        ASSERT_EQ(D3DXCreateSprite(g_app.device, &sprite), S_OK);
        auto make = [&](UINT w, UINT h)
        {
            IDirect3DTexture9* t = nullptr;
            g_app.device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
            return t;
        };
        panel = make(256, 256);
        // The bar texture holds two strips of 32 rows; the filled one is rows 32 to 64.
        bar = make(256, 64);
        sky = make(1024, 1024);
        developer = make(256, 256);
        publisher = make(256, 256);
        qv::test::RecordSpriteDraws(true);
        // Taking empties the record, so the tests start without draws from the set-up.
        qv::test::TakeSpriteDraws();
    }
    void TearDown() override
    {
        // The macro clears the loop's copy, not the members. That is enough, as gtest builds a new
        // fixture object for each test.
        for (IDirect3DTexture9* t : {panel, bar, sky, developer, publisher})
            SAFE_RELEASE(t);
        SAFE_RELEASE(sprite);
        Loading::TearDown();
    }
    // Draws one loading screen and returns just its draws, in drawing order, since the record is
    // emptied each time.
    std::vector<qv::test::SpriteDrawRecord> Show(int progress, int brightness)
    {
        g_gameApp.ShowLoadingScreen(sprite, panel, bar, sky, developer, publisher, progress,
                                    brightness);
        return qv::test::TakeSpriteDraws();
    }

    ID3DXSprite* sprite = nullptr;
    IDirect3DTexture9 *panel = nullptr, *bar = nullptr, *sky = nullptr, *developer = nullptr,
                      *publisher = nullptr;
};

TEST_F(Screen, ProgressFillsTheBarIn25Point6PixelSteps)
{
    // 25.6 * p cut to whole pixels, not rounded: 3 steps are 76.8 and give 76.
    const LONG filled[11] = {0, 25, 51, 76, 102, 128, 153, 179, 204, 230, 256};
    for (int p = 0; p <= 10; ++p)
    {
        const auto draws = Show(p, 255);
        ASSERT_EQ(draws.size(), 6u) << p;
        // Drawing order is sky, panel, empty bar, filled bar, then the two logos, so index 3 is
        // the filled bar.
        EXPECT_EQ(draws[3].texture, bar);
        EXPECT_EQ(draws[3].source.top, 32);
        EXPECT_EQ(draws[3].source.bottom, 64);
        EXPECT_EQ(draws[3].source.right, filled[p]) << p;
        // The drawn width equals the source width: the bar is cut off at its progress, not
        // squeezed.
        EXPECT_FLOAT_EQ(draws[3].x[1] - draws[3].x[0], float(filled[p])) << p;
    }
}

TEST_F(Screen, LayoutAt1024x768AndItsScaleAt800x600)
{
    struct
    {
        UINT w, h;
    } modes[] = {{1024, 768}, {800, 600}};
    for (const auto& m : modes)
    {
        // The layout reads the mode at every call, so changing these two numbers is enough; the
        // device stays as it is.
        g_app.displayMode.Width = m.w;
        g_app.displayMode.Height = m.h;
        // At 800x600 both scales are 0.78125, so the panel is 200 wide and its left edge lies at
        // (800 - 200) * 0.52 = 312.
        const float sx = m.w / 1024.0f, sy = m.h / 768.0f, W = float(m.w), H = float(m.h);
        const auto d = Show(10, 0x80);
        ASSERT_EQ(d.size(), 6u);
        struct
        {
            IDirect3DTexture9* texture;
            // The sizes inside the position formulas are not always the drawn ones: the panel is
            // placed as if 276 high but drawn 192 high, and the logos are placed as if 184 wide
            // but drawn 128 wide.
            float x, y, width, height;
        } want[6] = {
            {sky, 0, 0, 1024 * sx, 1024 * sy},
            {panel, (W - 256 * sx) * 0.52f, (H - 276 * sy) * 0.5f, 256 * sx, 192 * sy},
            {bar, (W - 256 * sx) * 0.52f, (H - 32 * sy) * 0.6f, 256 * sx, 32 * sy},
            {bar, (W - 256 * sx) * 0.52f, (H - 32 * sy) * 0.6f, 256 * sx, 32 * sy},
            {developer, (W - 184 * sx) * 0.097f, (H - 184 * sy) * 0.9f, 128 * sx, 128 * sy},
            {publisher, (W - 184 * sx) * 0.9f, (H - 184 * sy) * 0.9f, 128 * sx, 128 * sy},
        };
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ(d[i].texture, want[i].texture) << i;
            // Corner 0 is the top left; corner 1 gives the width and corner 3 the height.
            EXPECT_NEAR(d[i].x[0], want[i].x, 1e-3) << m.w << " " << i;
            EXPECT_NEAR(d[i].y[0], want[i].y, 1e-3) << m.w << " " << i;
            EXPECT_NEAR(d[i].x[1] - d[i].x[0], want[i].width, 1e-3) << m.w << " " << i;
            EXPECT_NEAR(d[i].y[3] - d[i].y[0], want[i].height, 1e-3) << m.w << " " << i;
            // Brightness goes into red, green and blue alike, while alpha stays full: the screen
            // darkens and does not turn transparent.
            EXPECT_EQ(d[i].color, 0xFF808080u) << i;
        }
    }
    // Other tests count on the 1024x768 mode.
    g_app.displayMode.Width = 1024;
    g_app.displayMode.Height = 768;
}

// Runs the sequence in passes of dt until it ends; the stage and brightness after each pass.
struct SPass
{
    // Pictures count from 0; the stage equal to the number of pictures is the loading screen.
    int stage;
    float brightness;
};
// Drives StepSplash without window or clock. The callback gets the number of the current pass, and
// it runs only when StepSplash asks for it, which lets a test count the questions.
std::vector<SPass> RunSplash(int pictures, float dt, std::function<bool(int pass)> held)
{
    SSplashState s;
    // The loading screen is one more stage after the pictures.
    s.stageCount = pictures + 1;
    std::vector<SPass> passes;
    int pass = 0;
    // The limit turns a sequence that never ends into a failed check instead of a hang.
    while (!s.done && pass < 100000)
    {
        StepSplash(s, dt, [&] { return held(pass); });
        passes.push_back({s.stage, s.brightness});
        ++pass;
    }
    return passes;
}

// Time at which a stage first reaches the brightness, and when it ends.
TEST(Splash, EachPictureFadesInHoldsTwoSecondsAndFadesOut)
{
    const float dt = 0.001f;
    const auto passes = RunSplash(2, dt, [](int) { return false; });
    // Pass i ends at (i + 1) * dt, as the state is recorded after the step. With brightness 0 this
    // gives the start of a stage; -1 means it was never reached.
    auto firstAt = [&](int stage, float brightness)
    {
        for (size_t i = 0; i < passes.size(); ++i)
            if (passes[i].stage == stage && passes[i].brightness >= brightness)
                return float(i + 1) * dt;
        return -1.0f;
    };
    auto lastOf = [&](int stage)
    {
        float t = -1;
        for (size_t i = 0; i < passes.size(); ++i)
            if (passes[i].stage == stage)
                t = float(i + 1) * dt;
        return t;
    };
    // Brightness changes by 500 a second, so the way from 0 to 255 takes 0.51 s.
    EXPECT_NEAR(firstAt(0, 255), 0.51f, 0.002f);
    // Fade-in, hold, fade-out: the first picture ends after 0.51 + 2 + 0.51 s.
    const float end0 = firstAt(1, 0);
    EXPECT_NEAR(end0, 3.02f, 0.005f);
    EXPECT_NEAR(firstAt(1, 255) - end0, 0.51f, 0.005f);
    // Two pictures of 3.02 s each come before the loading screen.
    EXPECT_NEAR(firstAt(2, 0), 6.04f, 0.01f);
    // The loading screen ends the sequence as soon as it is at full brightness.
    EXPECT_NEAR(lastOf(2) - firstAt(2, 0), 0.51f, 0.005f);
    EXPECT_EQ(passes.back().stage, 2);
    EXPECT_FLOAT_EQ(passes.back().brightness, 255.0f);
}

TEST(Splash, EscapeDuringTheFirstPictureSkipsTheSecond)
{
    const float dt = 0.01f;
    int asked = 0;
    // Held from 1 s on, while the first picture is at full brightness.
    const auto passes = RunSplash(2, dt,
                                  [&](int pass)
                                  {
                                      ++asked;
                                      // Full brightness is reached after about 51 passes and held
                                      // for 200 more, so pass 100 falls in the hold.
                                      return pass >= 100;
                                  });
    bool secondShown = false;
    size_t fadeStart = 0;
    for (size_t i = 0; i < passes.size(); ++i)
    {
        secondShown |= passes[i].stage == 1;
        if (i == 100)
            fadeStart = i;
    }
    EXPECT_FALSE(secondShown);
    // One step of 0.01 s at 500 a second: 255 - 5 = 250, without waiting for the rest of the hold.
    EXPECT_FLOAT_EQ(passes[fadeStart].brightness, 250.0f); // falling at once
    EXPECT_EQ(passes.back().stage, 2);
    // Asked until the request: not again while it fades out, nor on the loading screen.
    EXPECT_EQ(asked, 101);
    // 1 s until the key, 0.51 s of fade-out and 0.51 s for the loading screen to fade in.
    EXPECT_NEAR(float(passes.size()) * dt, 1.0f + 0.51f + 0.51f, 0.03f);
}

TEST(Splash, OnePictureThenTheLoadingScreen)
{
    const auto passes = RunSplash(1, 0.01f, [](int) { return false; });
    EXPECT_EQ(passes.back().stage, 1);
    EXPECT_NEAR(float(passes.size()) * 0.01f, 3.02f + 0.51f, 0.03f);
}

TEST_F(Screen, SplashLoopShowsNothingWithoutPictures)
{
    // The font only borrows the fixture's sprite and must give it up before TearDown releases it.
    g_font.sprite = sprite;
    g_font.splashPictures[0] = g_font.splashPictures[1] = nullptr;
    D3DXIMAGE_INFO none = {};
    g_font.ShowSplashScreens(1, 1, none, none);
    EXPECT_TRUE(qv::test::TakeSpriteDraws().empty());
    g_font.sprite = nullptr;
}

TEST_F(Screen, SplashLoopEscapeGoesStraightToTheLoadingScreen)
{
    g_input.Init(g_app.mainWindow);
    BYTE keys[256] = {};
    // The high bit marks a key as down. It is injected before the loop starts, so Escape is held
    // from the first pass.
    keys[DIK_ESCAPE] = 0x80;
    qv::test::InjectKeys(keys);
    g_font.sprite = sprite;
    // This texture is both the second picture and a logo on the loading screen. The checks tell
    // them apart by width: a picture fills the screen, while a logo is 128 wide.
    g_font.splashPictures[0] = publisher; // splash1
    g_font.splashPictures[1] = developer; // splash2, shown first
    g_font.loadingSky = sky;
    g_font.publisherLogo = publisher;
    D3DXIMAGE_INFO info1 = {}, info2 = {};
    // 512x384 has the shape of the screen, so doubling it fills 1024x768 exactly.
    info2.Width = 512;
    info2.Height = 384;
    g_font.ShowSplashScreens(1, 1, info1, info2);
    const auto draws = qv::test::TakeSpriteDraws();
    BYTE none[256] = {};
    // Escape is let go and the borrowed textures are taken back before the first ASSERT, which
    // would leave the function. The base TearDown also releases the font's textures, after the
    // fixture has released these.
    qv::test::InjectKeys(none);
    g_font.sprite = nullptr;
    g_font.splashPictures[0] = g_font.splashPictures[1] = nullptr;
    g_font.loadingSky = g_font.publisherLogo = nullptr;

    ASSERT_FALSE(draws.empty());
    bool secondPicture = false;
    for (const auto& d : draws)
    {
        secondPicture |= d.texture == publisher && d.x[1] - d.x[0] > 500; // splash1 scaled up
        if (d.texture == developer && d.x[1] - d.x[0] > 500)
        {
            EXPECT_FLOAT_EQ(d.x[1] - d.x[0], 1024.0f); // 512 wide, filled to the screen
            EXPECT_FLOAT_EQ(d.y[3] - d.y[0], 768.0f);
        }
    }
    EXPECT_FALSE(secondPicture);
    EXPECT_EQ(draws.back().texture, publisher); // the loading screen's last logo
    EXPECT_EQ(draws.back().color, 0xFFFFFFFFu);
    EXPECT_EQ(draws.front().color, 0xFF000000u); // the skipped picture starts black
    g_input.ReleaseMouse();
    g_input.ReleaseKeyboard();
}

TEST_F(Screen, IntroDarkensTheLoadingScreenThenStaysBlackUntil0Point75s)
{
    g_font.sprite = sprite;
    g_font.loadingSky = sky;
    g_font.loadingBackground = panel;
    g_font.loadingProgressBar = bar;
    // The intro keeps its progress in g_gameApp between calls, so it is wound back to the start
    // here.
    g_gameApp.introStarted = false;
    g_gameApp.introBrightness = 255;
    // A power of two is exact in binary, so the summed time and the brightness steps of 500 / 128
    // = 3.90625 carry no rounding error.
    const float dt = 1.0f / 128;
    std::vector<int> drawn; // sky brightness per frame, -1 when nothing was drawn
    int frames = 0;
    bool ended = false;
    while (!ended && frames < 1000)
    {
        // Were the 0.5 s counted, two thirds of the 0.75 s would be gone at once.
        ended = RunIntro(frames == 0 ? 0.5f : dt); // the first frame counts as 0
        const auto d = qv::test::TakeSpriteDraws();
        // The sky is drawn first, and its colour is a grey, so the lowest byte is the brightness.
        drawn.push_back(d.empty() ? -1 : int(d[0].color & 0xFF));
        if (!d.empty() && frames == 1)
        {
            ASSERT_EQ(d.size(), 3u); // sky, panel, full bar (no logos loaded)
            EXPECT_EQ(d[2].source.top, 32);
            EXPECT_EQ(d[2].source.right, 256);
        }
        ++frames;
    }
    g_font.sprite = nullptr;
    g_font.loadingSky = g_font.loadingBackground = g_font.loadingProgressBar = nullptr;

    EXPECT_TRUE(ended);
    EXPECT_EQ(drawn[0], 255);
    EXPECT_EQ(drawn[1], 251); // 255 - 500 / 128
    // Black within 0.51 s: frame 66 (0.516 s) goes below 0 and draws nothing, later ones black.
    EXPECT_EQ(drawn[65], 1);
    EXPECT_EQ(drawn[66], -1);
    EXPECT_EQ(drawn[67], 0);
    // 96 / 128 is exactly 0.75, and the limit must be exceeded, not just reached.
    EXPECT_EQ(drawn[96], 0); // 0.75 s is still the intro
    EXPECT_EQ(frames, 98);   // 97 x 1/128 s > 0.75 s ends it
    // The frame that ends the intro draws nothing.
    EXPECT_EQ(drawn.back(), -1);
}

} // namespace
