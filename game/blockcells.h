// The blocks of a field by the cells of the playing plane that their boxes cover, so that a ball
// meets only the blocks near it. A new block is filed at the next look-up, the block field files
// a block again whenever it moves it, and a block leaves when it is removed.
#pragma once

#include "game/block.h"

#include <climits>
#include <cmath>
#include <vector>

class CBlockCells
{
public:
    // Buckets of one cell (12 x 6) over x and y in [-150, 150); boxes beyond that lie in the edge
    // buckets.
    static constexpr int COLUMNS = 25, ROWS = 50;
    static constexpr float LEFT = -150, BOTTOM = -150, WIDTH = 12, HEIGHT = 6;
    // A look-up offers the blocks within this depth of its own (a ball meets those within 6).
    static constexpr float DEPTH_REACH = 12;

    void Clear();
    // A block new in the list, filed at the next look-up.
    void Add(CBlock* block);
    // The block leaves the field.
    void Forget(CBlock* block);
    // Files the block again when its box or its depth changed since it was filed.
    void Follow(CBlock* block);

    // Of the blocks whose box meets [x0, x1] x [y0, y1] within DEPTH_REACH of z, the first in list
    // order for which meets(block) holds; null when there is none.
    template <class Meets>
    CBlock* First(float x0, float y0, float x1, float y1, float z, Meets&& meets)
    {
        FileWaiting();
        CBlock* best = nullptr;
        INT bestOrder = INT_MAX;
        const int c0 = Column(x0), c1 = Column(x1), r0 = Row(y0), r1 = Row(y1);
        for (int r = r0; r <= r1; r++)
            for (int c = c0; c <= c1; c++)
                for (const SEntry& e : m_buckets[r * COLUMNS + c])
                    if (e.order < bestOrder && std::fabs(e.z - z) < DEPTH_REACH && meets(*e.block))
                    {
                        best = e.block;
                        bestOrder = e.order;
                    }
        return best;
    }

    // Bucket of a coordinate, clamped to the edge buckets.
    static int Column(float x);
    static int Row(float y);

private:
    struct SEntry
    {
        CBlock* block;
        float z;
        INT order;
    };

    void FileWaiting();
    void File(CBlock* block);
    void Unfile(CBlock* block);

    std::vector<SEntry> m_buckets[COLUMNS * ROWS];
    std::vector<CBlock*> m_waiting;
};
