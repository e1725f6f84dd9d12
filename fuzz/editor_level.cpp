// Level files from arbitrary bytes read by the editor: a file is loaded or rejected, and whatever
// loads keeps every block inside the grid, the grid and the bonus counts in step with the blocks;
// what the editor saves of it the game's reader takes.
#include "editor/editor.h"
#include "fuzz/folder.h"
#include "fx/explosions.h"
#include "game/blockfield.h"
#include "game/field.h"
#include "game/game.h"
#include "game/levelfile.h"
#include "platform/win32/test_api.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// The run's folder as a level set's folder is named.
const std::string& LevelFolder()
{
    static const std::string name = fuzz::Folder().path + "\\";
    return name;
}

// Every block inside the grid, and the grid holding their marks unless a cell saturates.
void CheckBlocks()
{
    std::vector<int> expected(GRID_CELLS, 0);
    int count = 0, bonuses = 0;
    for (SPtrListNode* n = g_editorField.blocks->head; n; n = n->next)
    {
        const CBlock& b = *static_cast<CBlock*>(n->item);
        count++;
        bonuses += b.bonus >= 0;
        if (b.bonus < -1 || b.bonus >= 2 * EDITOR_BONUS_KINDS)
            std::abort();
        for (int k = 0; k < b.CellLayers(); k++)
            for (int r = 0; r < b.CellRows(); r++)
                for (int c = 0; c < b.CellColumns(); c++)
                {
                    const int i =
                        CBlockField::CellIndex(int(b.column) + c, int(b.row) + r, int(b.layer) + k);
                    if (i < 0)
                        std::abort();
                    expected[i] += GRID_MARK;
                }
    }
    if (count != g_editor.blockCount || bonuses != g_editor.bonusSum)
        std::abort();
    for (int i = 0; i < GRID_CELLS; i++)
        if (expected[i] <= 250 && g_editorField.grid[i] != expected[i])
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::SInFolder inFolder;
    qv::test::RecordMessageBoxes(true);
    qv::test::TakeMessageBoxes();
    std::snprintf(g_game.highScoresTexts[0], sizeof g_game.highScoresTexts[0], "xxx");
    g_field = CField();
    g_editor = CEditor();
    g_explosions.Clear(); // the lamps' glows of the last input
    if (!fuzz::Folder().Write("level_1.bbl", data, size))
        std::abort();
    if (!g_editor.LoadLevel(LevelFolder().c_str()))
    {
        if (g_editor.blockCount != 0 || g_editorField.blocks->head)
            std::abort();
        return 0;
    }
    const int w = g_editor.fieldWidth, h = g_editor.fieldHeight, d = g_editor.fieldDepth;
    if (w < 1 || w > GRID_SIZE || h < 1 || h > GRID_SIZE || d < 1 || d > GRID_SIZE)
        std::abort();
    CheckBlocks();

    if (!g_editor.SaveLevel(LevelFolder().c_str()) || !LoadLevelFile(LevelFolder().c_str(), 0))
        std::abort();
    CheckBlocks();
    g_blockField.Clear();
    g_editorField.Clear();
    return 0;
}
