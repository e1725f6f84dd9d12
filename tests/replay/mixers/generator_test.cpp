// The free data set's generator level played by script: the generator launches its mixers, they
// find the way out of its walls, and the bat, its machine gun firing all the time, goes after
// the lowest one until bullets have shot several.
#include "replay/flow/playthrough.h"

#include "game/mixers.h"

#include <cstdio>
#include <map>

namespace
{

struct SSeen
{
    D3DXVECTOR3 at;
    bool bulletNear;
};

// The living mixers and whether a bullet is close enough to hit one in the coming step.
std::map<const SMixer*, SSeen> Look()
{
    std::map<const SMixer*, SSeen> seen;
    for (SPtrListNode* n = g_mixers.list->head; n; n = n->next)
    {
        const SMixer* m = static_cast<SMixer*>(n->item);
        bool near = false;
        for (SPtrListNode* s = g_machine.shots->head; s; s = s->next)
        {
            const SShot& shot = *static_cast<SShot*>(s->item);
            const float dx = shot.x - m->x, dy = shot.y + 4 - m->y;
            near |= shot.kind == SHOT_BULLET && dx * dx + dy * dy <= 12 * 12;
        }
        seen[m] = {D3DXVECTOR3(m->x, m->y, m->z), near};
    }
    return seen;
}

// The arrow keys that take the bat under the lowest mixer out of the generator's walls, else
// under the ball.
std::vector<int> Hunt(float wallsBottom)
{
    const SMixer* lowest = nullptr;
    for (SPtrListNode* n = g_mixers.list->head; n; n = n->next)
    {
        const SMixer* m = static_cast<SMixer*>(n->item);
        if (m->y < wallsBottom && (!lowest || m->y < lowest->y))
            lowest = m;
    }
    const SBall* ball = g_balls.FirstBall();
    if (!lowest && !ball)
        return {};
    const float to = lowest ? lowest->x : ball->x;
    if (to > g_machine.x + 1)
        return {KEY_RIGHT};
    if (to < g_machine.x - 1)
        return {KEY_LEFT};
    return {};
}

using Generator = Playthrough;

TEST_F(Generator, MixersFlyOutAndTheMachineGunShootsThem)
{
    StartGame(true, "LevelPack_1\\levels\\", 24);
    ASSERT_EQ(g_blockField.generatorsLeft, 1);
    ServeAndRelease();
    // The Shield keeps the ball in play; the gun stands for a caught M.Gun with ammunition to
    // spare.
    g_machine.shieldTime = 1000;
    g_machine.weapon = WEAPON_MACHINE_GUN;
    g_machine.ammunition = 10000;
    // The generator's walls end five rows down from the top of the field.
    const float wallsBottom = g_field.top - g_field.margin - 6 * 8;

    int launched = 0, shot = 0, frames = 0;
    const int limit = 50 * 120;
    for (; frames < limit && shot < 3; frames++)
    {
        std::vector<int> keys = Hunt(wallsBottom);
        keys.push_back(KEY_FIRE);
        const std::map<const SMixer*, SSeen> before = Look();
        std::memset(g_input.keys, 0, sizeof(g_input.keys));
        for (int k : keys)
            g_input.keys[k] = 0x80;
        qv::test::AdvanceClock(0.02);
        g_gameApp.frameTime = 0.02f;
        g_gameApp.Frame();
        const std::map<const SMixer*, SSeen> after = Look();
        for (const auto& [mixer, was] : before)
            if (!after.count(mixer) && was.bulletNear)
                shot++;
        for (const auto& [mixer, now] : after)
            launched += before.count(mixer) ? 0 : 1;
    }
    std::printf("after %d frames: %d mixers launched, %d shot, score %d\n", frames, launched, shot,
                g_game.score);
    EXPECT_GE(launched, 3);
    EXPECT_GE(shot, 3);
    EXPECT_GE(g_game.score, 3 * MIXER_SCORE);
    EXPECT_GT(g_machine.ammunition, 0);
    EndGame();
}

} // namespace
