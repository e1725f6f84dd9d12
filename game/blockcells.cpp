/*
 * Files block boxes into a fixed raster of buckets, so that a look-up reads a few buckets instead
 * of the whole block list. New blocks wait in a list until the next look-up, move or removal files
 * them. The ranges kept in a block's filing are the only record of where its entries lie, so
 * buckets and filing have to change together.
 */
#include "game/blockcells.h"

#include <algorithm>

namespace
{

int Bucket(float offset, float size, int count)
{
    const float f = offset / size;
    // The negated test also catches NaN, and both limits are checked before the cast, so int()
    // sees only values from 0 to below count. An offset of 20 at size 12 gives 1.67, bucket 1.
    if (!(f >= 0)) // below, or not a number
        return 0;
    return f >= float(count) ? count - 1 : int(f);
}

bool Filed(const SBlockFiling& f)
{
    return f.column1 >= f.column0;
}

} // namespace

int CBlockCells::Column(float x)
{
    return Bucket(x - LEFT, WIDTH, COLUMNS);
}

int CBlockCells::Row(float y)
{
    return Bucket(y - BOTTOM, HEIGHT, ROWS);
}

void CBlockCells::Clear()
{
    for (std::vector<SEntry>& bucket : m_buckets)
        bucket.clear();
    m_waiting.clear();
}

void CBlockCells::Add(CBlock* block)
{
    block->filing = SBlockFiling();
    // The box may not be set yet: AddCrate fills it in after AddBlock has called this.
    m_waiting.push_back(block);
}

void CBlockCells::Forget(CBlock* block)
{
    // Empties the waiting list first, so that no pointer to the block stays behind in it.
    FileWaiting();
    Unfile(block);
}

void CBlockCells::Follow(CBlock* block)
{
    FileWaiting();
    const SBlockFiling& f = block->filing;
    const CBlock& b = *block;
    if (f.x == b.position.x && f.y == b.position.y && f.halfWidth == b.halfWidth &&
        f.halfHeight == b.halfHeight && Filed(f))
    {
        if (f.z == b.position.z)
            return;
        // Only deeper or nearer: the entries keep their buckets.
        for (int r = f.row0; r <= f.row1; r++)
            for (int c = f.column0; c <= f.column1; c++)
                for (SEntry& e : m_buckets[r * COLUMNS + c])
                    if (e.block == block)
                        e.z = b.position.z;
        block->filing.z = b.position.z;
        return;
    }
    Unfile(block);
    File(block);
}

void CBlockCells::FileWaiting()
{
    if (m_waiting.empty())
        return;
    for (CBlock* block : m_waiting)
        if (!Filed(block->filing))
            File(block);
    m_waiting.clear();
}

void CBlockCells::File(CBlock* block)
{
    const CBlock& b = *block;
    SBlockFiling& f = block->filing;
    f.x = b.position.x;
    f.y = b.position.y;
    f.z = b.position.z;
    f.halfWidth = b.halfWidth;
    f.halfHeight = b.halfHeight;
    f.column0 = short(Column(b.LeftEdge()));
    f.column1 = short(Column(b.RightEdge()));
    f.row0 = short(Row(b.BottomEdge()));
    f.row1 = short(Row(b.TopEdge()));
    // A box of no extent (or not a number) still takes the bucket of its anchor.
    if (f.column1 < f.column0)
        f.column1 = f.column0;
    if (f.row1 < f.row0)
        f.row1 = f.row0;
    for (int r = f.row0; r <= f.row1; r++)
        for (int c = f.column0; c <= f.column1; c++)
            m_buckets[r * COLUMNS + c].push_back({block, b.position.z, b.listOrder});
}

void CBlockCells::Unfile(CBlock* block)
{
    SBlockFiling& f = block->filing;
    // The stored ranges are used because the block may have moved since. The last entry fills the
    // gap, as First compares orders and needs no sorting.
    for (int r = f.row0; r <= f.row1; r++)
        for (int c = f.column0; c <= f.column1; c++)
        {
            std::vector<SEntry>& bucket = m_buckets[r * COLUMNS + c];
            auto it = std::find_if(bucket.begin(), bucket.end(),
                                   [&](const SEntry& e) { return e.block == block; });
            if (it != bucket.end())
            {
                *it = bucket.back();
                bucket.pop_back();
            }
        }
    f = SBlockFiling();
}
