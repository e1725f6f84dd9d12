// The editor's bonuses: the even deal of the level-wide counts over the blocks that can take one,
// with the local bonuses placed by hand, and the removals of the bonus keys.
#include "editor_fixture.h"

#include <map>

namespace
{

constexpr int MISSILE = 0, TRIPLE = 1, MAGNET = 2, GUN = 5, LIFE = 13;
constexpr int LOCAL = EDITOR_LOCAL_BONUS;

class EditorBonuses : public EditorTest
{
};

struct SDealCase
{
    const char* what;
    std::vector<std::pair<int, int>> blocks; // type and bonus, one per block in list order
    std::map<int, int> counts;               // level-wide and local together
    std::vector<int> dealt;                  // every block's bonus after the deal
};

TEST_F(EditorBonuses, LevelWideCountsAreDealtEvenlyOverTheBlocksThatTakeThem)
{
    const std::vector<std::pair<int, int>> ten(10, {0, -1}), four(4, {0, -1});
    const SDealCase cases[] = {
        {"interval 3", ten, {{TRIPLE, 2}, {LIFE, 1}}, {1, -1, -1, 13, -1, -1, 1, -1, -1, -1}},
        {"interval 2", four, {{MISSILE, 1}, {LIFE, 1}}, {0, -1, 13, -1}},
        {"a local bonus uses up its count",
         {{0, -1}, {0, LOCAL + LIFE}, {0, -1}},
         {{LIFE, 1}},
         {-1, LOCAL + LIFE, -1}},
        {"locals and a level-wide one",
         {{0, LOCAL + MAGNET}, {0, -1}, {0, -1}},
         {{MAGNET, 2}},
         {LOCAL + MAGNET, MAGNET, -1}},
        {"only local bonuses left",
         {{0, LOCAL + GUN}, {0, LOCAL + GUN}},
         {{GUN, 2}},
         {LOCAL + GUN, LOCAL + GUN}},
        {"more bonuses than blocks", {{0, -1}, {0, -1}, {0, -1}}, {{GUN, 5}}, {GUN, GUN, GUN}},
        {"kinds taken in turn, from the one after the last",
         {{0, -1}, {0, -1}, {0, -1}, {0, -1}},
         {{MISSILE, 2}, {LIFE, 2}},
         {MISSILE, LIFE, MISSILE, LIFE}},
        {"what was dealt before is dealt again",
         {{0, GUN}, {0, -1}, {0, -1}},
         {{GUN, 1}},
         {GUN, -1, -1}},
        {"indestructible blocks and generators take none and keep none",
         {{63, GUN}, {164, -1}, {0, -1}, {63, LOCAL + GUN}},
         {{GUN, 2}},
         {-1, -1, GUN, LOCAL + GUN}},
        {"nothing to deal clears the dealt ones", {{0, LIFE}, {0, -1}}, {}, {-1, -1}},
        {"counts below zero deal nothing", {{0, -1}, {0, -1}}, {{LIFE, -1}}, {-1, -1}},
    };
    for (const SDealCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_editorField.Clear();
        g_editor = CEditor();
        for (size_t i = 0; i < c.blocks.size(); i++)
            Put(int(i), 0, 0, c.blocks[i].first, 0xFFFFFFFF, c.blocks[i].second);
        for (const auto& [kind, count] : c.counts)
        {
            g_editor.bonusCounts[kind] = count;
            g_editor.bonusSum += count;
        }
        g_editor.DistributeBonuses();
        std::vector<int> dealt;
        for (const SBlockView& b : Views(g_editorField))
            dealt.push_back(b.bonus);
        EXPECT_EQ(dealt, c.dealt);
        // The counts are the editor's; the deal leaves them to the recount.
        for (const auto& [kind, count] : c.counts)
            EXPECT_EQ(g_editor.bonusCounts[kind], count);
    }
}

TEST_F(EditorBonuses, CountsMirrorTheBlocksAndTheKeysKeepThemInStep)
{
    Put(0, 0, 0, 0, 0xFFFFFFFF, GUN);
    Put(1, 0, 0, 0, 0xFFFFFFFF, LOCAL + GUN);
    Put(2, 0, 0, 0, 0xFFFFFFFF, LOCAL + LIFE);
    Put(3, 0, 0);
    EXPECT_EQ(g_editor.CountBonuses(), 3);
    EXPECT_EQ(g_editor.bonusCounts[GUN], 2);
    EXPECT_EQ(g_editor.bonusCounts[LIFE], 1);

    // F2 takes the selected kind's local bonuses, F3 every local one, F4 all.
    g_editor.selectedKind = GUN;
    Press({DIK_F2});
    EXPECT_EQ(Views(g_editorField)[1].bonus, -1);
    EXPECT_EQ(Views(g_editorField)[2].bonus, LOCAL + LIFE);
    EXPECT_EQ(g_editor.bonusCounts[GUN], 1);
    EXPECT_EQ(g_editor.bonusSum, 2);
    Press({DIK_F3});
    EXPECT_EQ(Views(g_editorField)[2].bonus, -1);
    EXPECT_EQ(Views(g_editorField)[0].bonus, GUN);
    EXPECT_EQ(g_editor.bonusCounts[LIFE], 0);
    EXPECT_EQ(g_editor.bonusSum, 1);
    Press({DIK_F4});
    EXPECT_EQ(Views(g_editorField)[0].bonus, -1);
    EXPECT_EQ(g_editor.bonusCounts[GUN], 0);
    EXPECT_EQ(g_editor.bonusSum, 0);

    // F12 up to the block count, F11 down to 0; Insert and Delete within the kinds.
    Press({DIK_F12}, 6);
    EXPECT_EQ(g_editor.bonusCounts[GUN], 4);
    EXPECT_EQ(g_editor.bonusSum, 4);
    Press({DIK_F11}, 6);
    EXPECT_EQ(g_editor.bonusCounts[GUN], 0);
    EXPECT_EQ(g_editor.bonusSum, 0);
    Press({DIK_INSERT}, 7);
    EXPECT_EQ(g_editor.selectedKind, 0);
    Press({DIK_DELETE}, 30);
    EXPECT_EQ(g_editor.selectedKind, 28);

    // Backspace puts the selected kind on the block at the cursor, in place of what it had.
    g_editor.selectedKind = LIFE;
    CBlock* first = static_cast<CBlock*>(g_editorField.blocks->head->item);
    first->bonus = GUN;
    g_editor.bonusCounts[GUN] = g_editor.bonusSum = 1;
    Press({DIK_BACK});
    EXPECT_EQ(first->bonus, LOCAL + LIFE);
    EXPECT_EQ(g_editor.bonusCounts[GUN], 0);
    EXPECT_EQ(g_editor.bonusCounts[LIFE], 1);
    EXPECT_EQ(g_editor.bonusSum, 1);
}

} // namespace
