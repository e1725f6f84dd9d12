// The edited level written as a level file and read back from one: the game's format, the
// editor's own reading of it.
#include "editor/editor.h"
#include "editor/editorblocks.h"
#include "game/blocktypes.h"
#include "game/field.h"
#include "game/levelfile.h"
#include "platform/win32/win32.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr D3DCOLOR OPAQUE_FROM = 0x88FFFFFF;
constexpr D3DCOLOR HIDDEN_UP_TO = 0x40FFFFFF; // written as alpha 0
constexpr D3DCOLOR HIDDEN_BELOW = 0x01000000;
constexpr D3DCOLOR SHOWN_HIDDEN_ALPHA = 0x40000000;
constexpr int SECOND_ATLAS_ROW = 100;
constexpr int WATER_COLUMN = 87;
constexpr int STRIP_COLUMN = 86;
constexpr int DIRECTION_OFFSET = 10;

WORD Low(DWORD w)
{
    return WORD(w & 0xFFFF);
}

WORD High(DWORD w)
{
    return WORD(w >> 16);
}

// The order of the file: the opaque blocks by texture cell, the others as they are listed.
std::vector<CBlock*> WritingOrder()
{
    std::vector<CBlock*> opaque, others;
    ForEachEditorBlock([&](CBlock& b)
                       { (b.colour >= OPAQUE_FROM ? opaque : others).push_back(&b); });
    auto key = [](const CBlock* b) { return b->textureColumn + 10 * b->textureRow; };
    std::stable_sort(opaque.begin(), opaque.end(),
                     [&](const CBlock* a, const CBlock* b) { return key(a) < key(b); });
    opaque.insert(opaque.end(), others.begin(), others.end());
    return opaque;
}

// The direction as the file keeps it, within the word's range.
DWORD DirectionWord(float x)
{
    const double word = std::clamp(double(x) + DIRECTION_OFFSET, double(INT_MIN), double(INT_MAX));
    return DWORD(INT(word));
}

// The level's words: the header, then the seven arrays in the writing order.
std::vector<DWORD> LevelWords(const CEditor& e, std::vector<CBlock*>& order)
{
    const size_t n = order.size();
    std::vector<DWORD> w(LEVEL_HEADER_WORDS + LEVEL_ARRAYS * n);
    w[0] = DWORD(e.fieldWidth);
    w[1] = DWORD(e.fieldHeight);
    w[2] = DWORD(e.fieldDepth);
    w[3] = DWORD(n);
    w[4] = DWORD(g_field.backgroundIndex) << 16 | DWORD(g_field.basePlaneIndex & 0xFFFF);
    DWORD* a = w.data() + LEVEL_HEADER_WORDS;
    for (size_t i = 0; i < n; i++)
    {
        CBlock& b = *order[i];
        a[i] = DWORD(INT(b.column));
        a[n + i] = DWORD(INT(b.row));
        a[2 * n + i] = DWORD(INT(b.layer));
        a[3 * n + i] = DWORD(b.bonus + 1) << 16 | DWORD(b.type & 0xFFFF);
        a[4 * n + i] = b.colour <= HIDDEN_UP_TO ? b.colour & 0x00FFFFFF : b.colour;
        b.textureWord = INT((DWORD(b.textureColumn) << 16 | DWORD(b.textureRow)) +
                            DWORD(b.secondAtlas ? SECOND_ATLAS_ROW : 0));
        a[5 * n + i] = DWORD(b.textureWord);
        a[6 * n + i] = DirectionWord(b.direction.x);
    }
    return w;
}

// The first "level_%i.bbl" that the folder does not hold.
std::string FirstFreeName(const char* folder)
{
    for (int n = 1;; n++)
    {
        char name[32];
        std::snprintf(name, sizeof name, "level_%i.bbl", n);
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA((std::string(folder) + name).c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return name;
        FindClose(find);
    }
}

bool WriteWords(FILE* file, const std::vector<DWORD>& words)
{
    std::vector<unsigned char> bytes(words.size() * 4);
    for (size_t i = 0; i < words.size(); i++)
        for (int k = 0; k < 4; k++)
            bytes[4 * i + k] = (unsigned char)(words[i] >> (8 * k));
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

void ReportFailedSave()
{
    MessageBoxA(nullptr, "Could't load the level", "Quorvex 2", MB_ICONERROR);
}

// False when the words hold no whole header, a block count past the format's or fewer words
// than the block count needs.
bool SplitLevel(const std::vector<DWORD>& w, size_t& n, SBlockArrays& a)
{
    if (w.size() < size_t(LEVEL_HEADER_WORDS) || INT(w[3]) < 0 || INT(w[3]) > LEVEL_MAX_BLOCKS)
        return false;
    n = size_t(INT(w[3]));
    if ((w.size() - LEVEL_HEADER_WORDS) / 6 < n)
        return false;
    a = BlockArrays(w.data(), w.size(), n);
    return true;
}

INT ClampedSize(DWORD word)
{
    return std::clamp(INT(word), 1, LEVEL_GRID_SIZE);
}

// A scene index outside its pictures shows the first (and is saved so).
int SceneIndex(int index, int count)
{
    return index < count ? index : 0;
}

// An anchor whose cells run out of the grid goes back to 0.
float AnchorInGrid(INT anchor, int cells)
{
    return anchor >= 0 && anchor <= LEVEL_GRID_SIZE - cells ? float(anchor) : 0.0f;
}

void ReadTexture(CBlock& b, DWORD word)
{
    b.textureWord = INT(word);
    b.textureColumn = High(word);
    b.textureRow = Low(word);
    b.secondAtlas = b.textureRow >= SECOND_ATLAS_ROW;
    if (b.secondAtlas)
        b.textureRow -= SECOND_ATLAS_ROW;
    b.water = b.textureColumn == WATER_COLUMN;
}

// Type, bonus and colour as the editor keeps them: a code without a type is a plain block, a
// bonus field past the local ones none; a hidden block shows with alpha 0x40.
void ReadBlock(CBlock& b, const SBlockArrays& a, size_t i)
{
    ReadTexture(b, a.textureWord[i]);
    b.type = FindBlockType(Low(a.typeWord[i])) ? Low(a.typeWord[i]) : 0;
    const int bonus = int(High(a.typeWord[i])) - 1;
    b.bonus = bonus < EDITOR_LOCAL_BONUS + EDITOR_BONUS_KINDS ? bonus : -1;
    D3DCOLOR colour = a.colour[i];
    if (BlockType(b.type).IsIndestructible())
    {
        b.textureColumn = STRIP_COLUMN;
        b.water = 0;
        colour = 0xFFFFFFFF;
    }
    b.savedColour = colour;
    b.SetColor(colour);
    if (a.direction)
    {
        const double x = double(INT(a.direction[i])) - DIRECTION_OFFSET;
        b.direction.x = float(x);
        b.moving = x <= -1 || x >= 1;
    }

    SetSizeByType(b);
    if (BlockType(b.type).IsRam())
        b.UpdateStateMaterial();
    if (EditorTwoParts(b.type))
        b.subsetCount = 2;
    b.column = AnchorInGrid(INT(a.column[i]), b.CellColumns());
    b.row = AnchorInGrid(INT(a.row[i]), b.CellRows());
    b.layer = AnchorInGrid(INT(a.layer[i]), b.CellLayers());
    g_editorField.MarkBlock(b);
    b.hitPoints = EditorHitPoints(b.type);
    if (b.colour < HIDDEN_BELOW)
    {
        b.savedColour = (b.colour & 0x00FFFFFF) | SHOWN_HIDDEN_ALPHA;
        b.SetColor(b.savedColour);
        b.hitPoints = 2;
    }
    ShineAsInPlay(b);
}

} // namespace

bool CEditor::SaveLevel(const char* folder)
{
    std::vector<CBlock*> order = WritingOrder();
    if (!HasCurrentFile())
        std::snprintf(findData.cFileName, sizeof findData.cFileName, "%s",
                      FirstFreeName(folder).c_str());
    FILE* file = qv::OpenFile((std::string(folder) + findData.cFileName).c_str(), "wb");
    if (!file)
    {
        ReportFailedSave();
        return false;
    }
    DistributeBonuses();
    const bool written = WriteWords(file, LevelWords(*this, order));
    // A file that is not whole on the disk is a failed save.
    if (std::fclose(file) != 0 || !written)
    {
        ReportFailedSave();
        return false;
    }
    fileCount = CountLevelFiles(folder);
    std::fill(std::begin(bonusCounts), std::end(bonusCounts), 0);
    CountBonuses();
    return true;
}

bool CEditor::LoadLevel(const char* folder)
{
    g_editorField.Clear();
    blockCount = 0;
    std::fill(std::begin(bonusCounts), std::end(bonusCounts), 0);
    bonusSum = 0;
    if (fileIndex < 0 || FindLevelFile(folder, fileIndex, &findData) <= fileIndex)
    {
        std::snprintf(findData.cFileName, sizeof findData.cFileName, "%s", EditorNoFileMarker());
        return false;
    }
    std::vector<DWORD> words;
    size_t n = 0;
    SBlockArrays arrays{};
    if (!ReadLevelWords((std::string(folder) + findData.cFileName).c_str(), words) ||
        !SplitLevel(words, n, arrays))
        return false;

    fieldWidth = ClampedSize(words[0]);
    fieldHeight = ClampedSize(words[1]);
    fieldDepth = ClampedSize(words[2]);
    g_field.basePlaneIndex = SceneIndex(Low(words[4]), FIELD_BASE_PLANES);
    g_field.backgroundIndex = SceneIndex(High(words[4]), FIELD_BACKGROUNDS);
    for (size_t i = 0; i < n; i++)
    {
        ReadBlock(*g_editorField.AddBlock(0, 0, 0), arrays, i);
        blockCount++;
    }
    ApplyFieldSize();
    CountBonuses();
    return true;
}
