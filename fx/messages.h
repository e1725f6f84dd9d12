// Floating messages: the short texts that fly in across the screen during play (a caught
// bonus's name, the level number and level texts, game over, score pop-ups), hold, and fly out
// while they fade. Texts and timings come from "data\messages.ini" or, in Russian,
// "data\messages_rus.ini". g_messages holds them.
#pragma once

#include "engine/ptrlist.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"

// Message states.
static constexpr int MESSAGE_DEAD = 0;
static constexpr int MESSAGE_FLYING_OUT = 1;
static constexpr int MESSAGE_HOLDING = 2;
static constexpr int MESSAGE_FLYING_IN = 3;

// Groups: the section of the timing and where the text comes from.
static constexpr int MESSAGE_BONUS = 0;          // "bonus_<index>" of [bonus_messages]
static constexpr int MESSAGE_LEVEL_START = 1;    // "message_<index>" of [game_messages]
static constexpr int MESSAGE_LEVEL_COMPLETE = 2; // as group 1
static constexpr int MESSAGE_COUNTDOWN = 3;      // as group 1
static constexpr int MESSAGE_GAME_OVER = 4;      // as group 1
static constexpr int MESSAGE_LEVEL_NUMBER = -1;  // the given text
static constexpr int MESSAGE_SCORE = -10;        // the given text, fixed timing

static constexpr int MESSAGE_TEXT_SIZE = 256;

struct SMessage
{
    D3DXVECTOR3 position; // screen pixels; z is carried, never drawn
    D3DXVECTOR3 hold;
    D3DXVECTOR3 exit;
    D3DXVECTOR3 direction;           // unit: toward the hold point, then toward the exit
    D3DCOLOR colour;                 // RGB used
    float fadeInSpeed, fadeOutSpeed; // alpha per second
    float moveInSpeed, moveOutSpeed; // pixels per second (moving in: before the layout scale)
    float holdTime;
    float alpha; // 0..255
    float size;
    char text[MESSAGE_TEXT_SIZE];
    int state;
    int group;
    float blinkRate; // alpha per second of the blinking pulse; 0 for none
};

class CMessages
{
public:
    CMessages();
    ~CMessages();
    CMessages(const CMessages&) = delete;
    CMessages& operator=(const CMessages&) = delete;

    // A message of the group from its start through its hold point to its exit, the points in
    // 1024-wide design units; the text is the group's (by index) or the one given.
    bool Add(int group, int index, const char* text, D3DCOLOR colour, float size, float startX,
             float startY, float startZ, float holdX, float holdY, float holdZ, float exitX,
             float exitY, float exitZ, float blinkRate);
    // One step of every message; the dead ones go.
    void Update(float dt);
    void Draw();
    // Every bonus message turns to its exit at once.
    void DismissBonusMessages();
    bool Clear();
    // Every message freed; the empty list stays to the end of the program.
    void Release();

    int Count() const;

    CPtrList* list; // of SMessage, newest last
    // The pulse every blinking message shows.
    float pulseAlpha;
    float pulseDirection;

private:
    void FlyIn(SMessage& m, float dt) const;
    void Hold(SMessage& m, float dt);
};

extern CMessages g_messages;
