// What the main menu and the pause menu draw around the menu's items: the animated backdrop
// (sky, clouds, glow, airplane, logos, snail, blade, the field behind some screens) and the
// texts of particular screens, the bottom line and the fade-in.
#pragma once

static constexpr int MENU_CLOUDS = 7;

// The backdrop's moving values, kept from frame to frame for the whole run.
class CMenuBackdrop
{
public:
    CMenuBackdrop();

    // The moves of one frame: wave, clouds, airplane, snail.
    void Animate(float frameTime);

    float wave;          // 0..140
    float waveDirection; // -1 or +1
    float clouds[MENU_CLOUDS];
    float airplanePosition;
    int airplaneDirection; // -1 or +1
    float airplaneDepth;
    int snailFrame; // 0..47
    int snailStep;  // -1 or +1
    float snailTimer;
    float snailDelay;
    float fade; // 255 at start, down to 0
};

extern CMenuBackdrop g_menuBackdrop;

// The bat's wobble and title clock, which the title's airplane and the features page show.
void AdvanceTitleAnimation(float frameTime);
// The backdrop, drawn before the menu takes its input.
void DrawMenuBackdrop(float frameTime);
// The texts over the menu, the bottom line and the fade-in, drawn after the menu's items.
void DrawMenuTexts(float frameTime);
