// Level files from arbitrary bytes: a file is loaded or rejected, and whatever loads keeps the
// grid consistent with its blocks while they fall and are removed, in a fresh game each time.
#include "fuzz/folder.h"
#include "fx/explosions.h"
#include "fx/splinters.h"
#include "game/blockfield.h"
#include "game/bonuses.h"
#include "game/field.h"
#include "game/game.h"
#include "game/levelfile.h"
#include "platform/win32/test_api.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// The marks every block should have put into the grid.
void ExpectedGrid(std::vector<int>& expected)
{
    expected.assign(GRID_CELLS, 0);
    for (bool ok = g_blockField.blocks->First(); ok; ok = g_blockField.blocks->Next())
    {
        const CBlock* b = static_cast<CBlock*>(g_blockField.blocks->Current());
        for (int k = 0; k < b->CellLayers(); k++)
            for (int r = 0; r < b->CellRows(); r++)
                for (int c = 0; c < b->CellColumns(); c++)
                {
                    const int i = CBlockField::CellIndex(int(b->column) + c, int(b->row) + r,
                                                         int(b->layer) + k);
                    if (i < 0)
                        std::abort(); // a loaded block outside the grid
                    expected[i] += GRID_MARK;
                }
    }
}

// False when more than 25 blocks share a cell: its marks saturate and stop counting.
bool CheckGrid()
{
    std::vector<int> expected;
    ExpectedGrid(expected);
    for (int i = 0; i < GRID_CELLS; i++)
        if (expected[i] > 250)
            return false;
    for (int i = 0; i < GRID_CELLS; i++)
        if (g_blockField.grid[i] != expected[i])
            std::abort();
    return true;
}

// Every input starts from a fresh game and arena: nothing one input scores or counts carries
// into the next.
void StartFresh()
{
    qv::test::RecordMessageBoxes(true); // the lamps' glows fail without a device, and say so
    qv::test::TakeMessageBoxes();
    g_game = CGame{};
    g_field = CField();
    g_blockField.Clear();
    // What the last input's removals left flying: glows, splinters, bonuses.
    g_explosions.Clear();
    g_splinters.Clear();
    g_bonuses.Clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::SInFolder inFolder;
    StartFresh();
    std::vector<DWORD> words(size / 4);
    for (size_t i = 0; i < words.size(); i++)
        words[i] = DWORD(data[4 * i]) | DWORD(data[4 * i + 1]) << 8 | DWORD(data[4 * i + 2]) << 16 |
                   DWORD(data[4 * i + 3]) << 24;

    const bool valid = CheckLevelWords(words.data(), words.size());
    if (LoadLevelWords(words.data(), words.size()) != valid)
        std::abort();
    if (!valid)
    {
        if (g_blockField.blockCount != 0)
            std::abort();
        for (BYTE v : g_blockField.grid)
            if (v)
                std::abort();
        return 0;
    }
    if (g_blockField.blockCount != INT(words[3]))
        std::abort();
    const bool counted = CheckGrid();

    // Knock out every other block and let the rest fall.
    int n = 0;
    for (bool ok = g_blockField.blocks->First(); ok; ok = g_blockField.blocks->Next())
        if (n++ % 2 == 0)
        {
            CBlock* b = static_cast<CBlock*>(g_blockField.blocks->Current());
            b->hitPoints = 0;
            b->removalTimer = 0;
        }
    for (int i = 0; i < (n + 1) / 2; i++)
        g_blockField.RemoveDestroyedBlock();
    for (int i = 0; i < 8; i++)
        g_blockField.UpdateFalling(0.25f);
    std::vector<int> expected;
    if (counted)
        CheckGrid();
    else
        ExpectedGrid(expected); // every block still inside the grid
    g_blockField.Clear();
    return 0;
}
