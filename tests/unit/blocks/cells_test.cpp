// The cell lookup against a walk of the whole block list: on random fields, as blocks are added,
// moved, fall and go, it names the same first block in list order whose box meets a ball's.
#include "game/blockfield.h"
#include "game/field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{

struct SQuery
{
    float x0, y0, x1, y1, z;
};

bool Meets(const CBlock& b, const SQuery& q)
{
    return b.LeftEdge() <= q.x1 && q.x0 <= b.RightEdge() && b.BottomEdge() <= q.y1 &&
           q.y0 <= b.TopEdge() && std::fabs(b.position.z - q.z) < 6;
}

// The first block of the list that meets the query, the way the balls looked before.
CBlock* WalkFirst(const SQuery& q)
{
    for (SPtrListNode* n = g_blockField.blocks->head; n; n = n->next)
    {
        CBlock* b = static_cast<CBlock*>(n->item);
        if (Meets(*b, q))
            return b;
    }
    return nullptr;
}

CBlock* LookUp(const SQuery& q)
{
    return g_blockField.cells.First(q.x0, q.y0, q.x1, q.y1, q.z,
                                    [&](const CBlock& b) { return Meets(b, q); });
}

class Cells : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_field = CField();
        g_field.SetLevelSize(20, 20);
        g_blockField.Clear();
    }
    void TearDown() override
    {
        g_blockField.Clear();
        g_field = CField();
    }

    std::mt19937 random{12345};
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); }
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    void AddRandomBlock()
    {
        const int c = Below(20), r = Below(20), k = Below(4);
        CBlock* b = g_blockField.AddBlock(0, 0, 0);
        // Filled in after the add, as the level reader does.
        b->column = float(c);
        b->row = float(r);
        b->layer = float(k);
        b->halfWidth = 6.0f * float(1 + Below(3));
        b->halfHeight = 3.0f * float(1 + Below(3));
        b->position =
            D3DXVECTOR3(12.0f * c - g_field.halfWidth + 8, g_field.top - 5 - 6.0f * r, -6.0f * k);
    }

    int Compare(int queries)
    {
        int met = 0;
        for (int i = 0; i < queries; i++)
        {
            const float x = Uniform(-130, 130), y = Uniform(-100, 100), r = Uniform(0.5f, 8);
            const SQuery q = {x - r, y - r, x + r, y + r, Uniform(-20, 4)};
            CBlock* expected = WalkFirst(q);
            EXPECT_EQ(LookUp(q), expected) << i;
            met += expected != nullptr;
        }
        return met;
    }
};

TEST_F(Cells, TheSameFirstBlockAsAWalkOfTheList)
{
    for (int i = 0; i < 1500; i++)
        AddRandomBlock();
    EXPECT_GT(Compare(3000), 1000);

    // Moved, fallen and removed blocks: the field's own moves file them again.
    for (int round = 0; round < 5; round++)
    {
        int i = 0;
        for (SPtrListNode* n = g_blockField.blocks->head; n; n = n->next, i++)
        {
            CBlock* b = static_cast<CBlock*>(n->item);
            if (i % 7 == round)
            {
                b->position.x += Uniform(-20, 20);
                b->position.z += Uniform(-3, 3);
                g_blockField.cells.Follow(b);
            }
            if (i % 11 == round)
                b->hitPoints = 0;
        }
        for (int j = 0; j < 50; j++)
            g_blockField.RemoveDestroyedBlock();
        for (int j = 0; j < 40; j++)
            AddRandomBlock();
        Compare(600);
    }
}

TEST_F(Cells, BoxesBeyondTheBucketsAndTouchingEdges)
{
    CBlock* far = g_blockField.AddBlock(400, -900, 0);
    CBlock* edge = g_blockField.AddBlock(6, 3, 0); // box [0, 12] x [-6, 6]
    EXPECT_EQ(LookUp({399, -901, 401, -899, 0}), far);
    EXPECT_EQ(LookUp({12, 6, 14, 8, 0}), edge); // touching its corner
    EXPECT_EQ(LookUp({12.01f, 6, 14, 8, 0}), nullptr);
    EXPECT_EQ(LookUp({0, 0, 1, 1, 5.99f}), edge);
    EXPECT_EQ(LookUp({0, 0, 1, 1, 6}), nullptr);
    EXPECT_EQ(LookUp({NAN, 0, NAN, 1, 0}), nullptr);
}

} // namespace
