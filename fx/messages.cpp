/*
 * Moves short texts across the screen through four states: flying in, holding, flying out and
 * dead. Add scales the path to the screen, takes text and timing from the ini file and appends the
 * message as flying in. Update advances each message by its state and then removes the dead ones
 * in a second pass, while Draw only reads the results. Blinking messages share one pulse kept in
 * the pool, so they brighten and dim together.
 */
#include "fx/messages.h"

#include "engine/appstate.h"
#include "engine/font.h"
#include "fx/dataini.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{

constexpr float DESIGN_WIDTH = 1024.0f, DESIGN_HEIGHT = 768.0f;
constexpr float LOW_BAND = 0.75f; // below this share of the height the centre band holds
constexpr float PULSE_LOW = 50.0f, PULSE_HIGH = 255.0f;
constexpr float TEXT_SCALE_X = 1.9f, TEXT_SCALE_Y = 1.7f;

// The timing of a group: its section, or a fixed one.
struct SMessageTiming
{
    int group;
    const char* section;
};
// Groups missing from this table, such as the level number and the scores, fall back to
// OTHER_TIMING.
constexpr SMessageTiming MESSAGE_TIMINGS[] = {
    {MESSAGE_BONUS, "bonus_messages_config"},
    {MESSAGE_LEVEL_START, "game_messages_config"},
    {MESSAGE_LEVEL_COMPLETE, "game_messages_config_1"},
    {MESSAGE_COUNTDOWN, "game_messages_config_2"},
    {MESSAGE_GAME_OVER, "game_messages_config_3"},
};
constexpr const char* OTHER_TIMING = "game_messages_config";

// The score pop-ups' own timing.
constexpr float SCORE_HOLD = 1.0f, SCORE_FADE_IN = 650, SCORE_FADE_OUT = 1000;
// A vertical score pop-up turns opaque in 255 / 650, about 0.39 seconds, and so rises in over
// about 59 design units. It fades out in 0.255 seconds.
constexpr float SCORE_MOVE_IN = 150, SCORE_MOVE_OUT = 100;

// The band about the screen's centre where a message that flies across stops, as shares of the
// width: English, and Russian with its own right edge for the game-over texts.
struct SCentreBand
{
    float low, high;
};
// At a width of 1024 the English band runs from 460.8 to 563.2 for every group. The Russian
// game-over band runs from 440.3 to 491.5.
SCentreBand CentreBand(int group)
{
    if (g_app.english)
        return {0.45f, 0.55f};
    return {0.43f, group == MESSAGE_GAME_OVER ? 0.48f : 0.57f};
}

const char* TimingSection(int group)
{
    for (const SMessageTiming& t : MESSAGE_TIMINGS)
        if (t.group == group)
            return t.section;
    return OTHER_TIMING;
}

// A zero vector stays zero instead of being divided by its length. A message whose start equals
// its hold point thus gets a zero direction and fades in where it stands.
D3DXVECTOR3 Unit(const D3DXVECTOR3& v)
{
    const float length = D3DXVec3Length(&v);
    return length > 0 ? v / length : D3DXVECTOR3(0, 0, 0);
}

SMessage& Message(SPtrListNode* node)
{
    return *static_cast<SMessage*>(node->item);
}

void ReadTimingAndText(SMessage& m, int index, const char* given)
{
    CDataIni ini(g_app.english ? "messages.ini" : "messages_rus.ini");
    const char* section = TimingSection(m.group);
    // The file gives the time in hundredths of a second, so 100 means 1 second. One speed value
    // serves both fading and moving: 50 is 50 alpha steps and 50 pixels a second.
    m.holdTime = float(ini.Int(section, "time_live", 100)) * 0.01f;
    m.fadeInSpeed = m.moveInSpeed = float(ini.Int(section, "speed_create", 50));
    m.fadeOutSpeed = m.moveOutSpeed = float(ini.Int(section, "speed_destroy", 100));

    char key[32];
    if (m.group == MESSAGE_BONUS)
    {
        std::snprintf(key, sizeof(key), "bonus_%i", index);
        ini.Text("bonus_messages", key, m.text, MESSAGE_TEXT_SIZE);
    }
    else if (m.group >= MESSAGE_LEVEL_START && m.group <= MESSAGE_GAME_OVER)
    {
        std::snprintf(key, sizeof(key), "message_%i", index);
        ini.Text("game_messages", key, m.text, MESSAGE_TEXT_SIZE);
    }
    else if (given)
    {
        // strncpy writes no terminator when the text fills the space, so the last byte is set by
        // hand. A null text leaves the zeroed buffer, an empty string.
        std::strncpy(m.text, given, MESSAGE_TEXT_SIZE - 1);
        m.text[MESSAGE_TEXT_SIZE - 1] = 0;
    }
}

} // namespace

CMessages::CMessages() : list(new (std::nothrow) CPtrList), pulseAlpha(0), pulseDirection(1) {}

CMessages::~CMessages()
{
    Release();
    delete list;
    list = nullptr;
}

bool CMessages::Add(int group, int index, const char* text, D3DCOLOR colour, float size,
                    float startX, float startY, float startZ, float holdX, float holdY, float holdZ,
                    float exitX, float exitY, float exitZ, float blinkRate)
{
    // The parentheses zero the whole message, so the text is empty even if nothing is copied into
    // it later.
    SMessage* m = new (std::nothrow) SMessage();
    SPtrListNode* node = m && list ? new (std::nothrow) SPtrListNode{m, nullptr} : nullptr;
    if (!node)
    {
        delete m;
        return false;
    }
    const float k = g_app.uiScaleX;
    // One factor scales all three axes, so the path keeps its angle on screens of another shape.
    m->position = D3DXVECTOR3(startX, startY, startZ) * k;
    m->hold = D3DXVECTOR3(holdX, holdY, holdZ) * k;
    m->exit = D3DXVECTOR3(exitX, exitY, exitZ) * k;
    m->direction = Unit(m->hold - m->position);
    m->colour = colour;
    m->size = size;
    m->blinkRate = blinkRate;
    m->group = group;
    m->alpha = 0;
    m->state = MESSAGE_FLYING_IN;
    ReadTimingAndText(*m, index, text);
    // The score timing must be set after the read, which fills the same fields; the read is still
    // needed because it copies the given text.
    if (group == MESSAGE_SCORE)
    {
        m->holdTime = SCORE_HOLD;
        m->fadeInSpeed = SCORE_FADE_IN;
        m->fadeOutSpeed = SCORE_FADE_OUT;
        m->moveInSpeed = SCORE_MOVE_IN;
        m->moveOutSpeed = SCORE_MOVE_OUT;
    }
    list->Append(node);
    return true;
}

void CMessages::FlyIn(SMessage& m, float dt) const
{
    // A blinking message skips the flight and holds at its start point, at the lowest brightness
    // of the pulse.
    if (m.blinkRate != 0)
    {
        m.alpha = PULSE_LOW;
        m.state = MESSAGE_HOLDING;
        return;
    }
    const float scale = g_app.uiScaleX;
    const float width = DESIGN_WIDTH * g_app.uiScaleX, height = DESIGN_HEIGHT * g_app.uiScaleY;
    const SCentreBand band = CentreBand(m.group);
    const float low = band.low * width, high = band.high * width;
    const D3DXVECTOR3& p = m.position;
    const D3DXVECTOR3& d = m.direction;
    // Becoming opaque ends the flight wherever the message is. Before that, a message in the upper
    // three quarters flies until it passes the near edge of the band, while a lower one, or one
    // with no sideways motion, flies until it is opaque.
    const bool flying = m.alpha < 255 && (p.y > LOW_BAND * height || (p.x <= low && d.x > 0) ||
                                          (p.x >= high && d.x < 0) || d.x == 0);
    if (flying)
    {
        m.position += d * dt * m.moveInSpeed * scale;
        m.alpha = std::min(255.0f, m.alpha + dt * m.fadeInSpeed);
        return;
    }
    // A long step can carry the message past the edge, so it is put back on it: moving right to x
    // = 480 with the edge at 460.8, it stops at 460.8. One that turned opaque before the edge
    // stays where it is.
    if (p.y < LOW_BAND * height)
    {
        if (d.x > 0 && p.x > low)
            m.position.x = low;
        else if (d.x < 0 && p.x < high)
            m.position.x = high;
    }
    m.alpha = 255;
    // The way out is taken from the hold point to the exit, not from where the message really
    // stopped.
    m.direction = Unit(m.exit - m.hold);
    m.state = MESSAGE_HOLDING;
}

void CMessages::Hold(SMessage& m, float dt)
{
    if (m.blinkRate != 0)
    {
        // The pulse swings between 50 and 255, so at a blink rate of 205 one message takes a
        // second for each sweep. Each blinking message that holds advances the shared pulse.
        pulseAlpha += pulseDirection * m.blinkRate * dt;
        if (pulseAlpha > PULSE_HIGH)
        {
            pulseAlpha = PULSE_HIGH;
            pulseDirection = -1;
        }
        if (pulseAlpha < PULSE_LOW)
        {
            pulseAlpha = PULSE_LOW;
            pulseDirection = 1;
        }
        m.alpha = pulseAlpha;
    }
    m.holdTime -= dt;
    if (m.holdTime <= 0)
        m.state = MESSAGE_FLYING_OUT;
}

void CMessages::Update(float dt)
{
    if (!list)
        return;
    for (SPtrListNode* n = list->head; n; n = n->next)
    {
        SMessage& m = Message(n);
        switch (m.state)
        {
        case MESSAGE_FLYING_IN:
            FlyIn(m, dt);
            break;
        case MESSAGE_HOLDING:
            Hold(m, dt);
            break;
        case MESSAGE_FLYING_OUT:
            // The way out ends when the text is invisible, not when it reaches the exit point,
            // which gives only the direction. At a fade speed of 100 an opaque message lasts 2.55
            // seconds.
            m.position += m.direction * dt * m.moveOutSpeed;
            m.alpha -= dt * m.fadeOutSpeed;
            if (m.alpha <= 0)
                m.state = MESSAGE_DEAD;
            break;
        default:
            break;
        }
    }
    SPtrListNode* n = list->head;
    while (n)
    {
        // The next node is read first, because n is no longer valid to follow once it has been
        // removed.
        SPtrListNode* next = n->next;
        if (Message(n).state == MESSAGE_DEAD)
            list->Remove(n);
        n = next;
    }
}

void CMessages::Draw()
{
    if (!list)
        return;
    for (SPtrListNode* n = list->head; n; n = n->next)
    {
        const SMessage& m = Message(n);
        // Built unsigned: an alpha of 128 or more does not fit a signed shift.
        const DWORD alpha = DWORD(std::clamp(m.alpha, 0.0f, 255.0f));
        // The colour's own alpha byte is replaced by the message's: alpha 255 with red 0x00FF0000
        // gives 0xFFFF0000.
        g_font.DrawText(m.text, m.position.x, m.position.y, false, m.size * TEXT_SCALE_X,
                        m.size * TEXT_SCALE_Y, (alpha << 24) | (m.colour & 0x00FFFFFF));
    }
}

void CMessages::DismissBonusMessages()
{
    if (!list)
        return;
    for (SPtrListNode* n = list->head; n; n = n->next)
    {
        SMessage& m = Message(n);
        if (m.group != MESSAGE_BONUS)
            continue;
        m.state = MESSAGE_FLYING_OUT;
        // A message still flying in points toward its hold point, so it has to be turned as well.
        // It leaves from its present place and alpha.
        m.direction = Unit(m.exit - m.hold);
    }
}

bool CMessages::Clear()
{
    if (list)
        list->DeleteAll();
    return true;
}

void CMessages::Release()
{
    Clear();
}

int CMessages::Count() const
{
    // Messages on their way out are still counted; they drop out of the count in the Update that
    // finds their alpha used up.
    int n = 0;
    if (list)
        for (const SPtrListNode* node = list->head; node; node = node->next)
            n++;
    return n;
}
