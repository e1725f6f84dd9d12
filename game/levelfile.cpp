/*
 * Finds, reads, checks and starts a level. LoadLevelFile turns an index into a file name,
 * ReadLevelWords turns the file into 32-bit words, and LoadLevelWords checks them all before it
 * changes anything, so a rejected level leaves the game as it was. After the header the words hold
 * one array per block property: all columns, then all rows, and so on. A block is read, placed and
 * then started as its type, because placing needs its cell and the start needs its position and
 * colour.
 */
#include "game/levelfile.h"

#include "editor/editor.h"
#include "engine/appstate.h"
#include "engine/sound.h"
#include "fx/explosions.h"
#include "game/blockfield.h"
#include "game/blocktypes.h"
#include "game/field.h"
#include "game/game.h"
#include "game/machine.h"
#include "platform/win32/time.h"
#include "platform/win32/win32.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

WORD Low(DWORD w)
{
    return WORD(w & 0xFFFF);
}

WORD High(DWORD w)
{
    return WORD(w >> 16);
}

bool InGrid(INT cell)
{
    return cell >= 0 && cell < LEVEL_GRID_SIZE;
}

// Texture cell columns with a picture of their own: the water and the strips of "pb.jpg".
constexpr int WATER_COLUMN = 87;
constexpr int STRIP_COLUMN = 86;

} // namespace

bool CheckLevelWords(const DWORD* words, size_t count)
{
    if (!words || count < size_t(LEVEL_HEADER_WORDS))
        return false;
    const INT w = INT(words[0]), h = INT(words[1]), d = INT(words[2]), n = INT(words[3]);
    if (w < 1 || w > LEVEL_GRID_SIZE || h < 1 || h > LEVEL_GRID_SIZE || d < 1 ||
        d > LEVEL_GRID_SIZE)
        return false;
    if (n < 0 || n > LEVEL_MAX_BLOCKS)
        return false;
    if (Low(words[4]) >= LEVEL_BASE_PLANES || High(words[4]) >= LEVEL_BACKGROUNDS)
        return false;
    const size_t blocks = size_t(n);
    const size_t six = LEVEL_HEADER_WORDS + 6 * blocks;
    // The array of directions at the end is either there in full or missing. With 10 blocks, 60
    // words after the header pass, 65 fail, and 70 or more pass.
    if (count < six || (count > six && count < six + blocks))
        return false;

    const SBlockArrays a = BlockArrays(words, count, blocks);
    for (size_t i = 0; i < blocks; i++)
    {
        const INT c = INT(a.column[i]), r = INT(a.row[i]), k = INT(a.layer[i]);
        if (!InGrid(c) || !InGrid(r) || !InGrid(k))
            return false;
        const SBlockType* type =
            Low(a.typeWord[i]) <= LEVEL_MAX_CODE ? FindBlockType(Low(a.typeWord[i])) : nullptr;
        if (!type || High(a.typeWord[i]) > LEVEL_MAX_BONUS_FIELD)
            return false;
        // The far corner of the cells the block covers.
        if (!InGrid(c + INT(type->halfWidth / 6) - 1) ||
            !InGrid(r + INT(type->halfHeight / 3) - 1) || !InGrid(k + INT(type->halfDepth / 3) - 1))
            return false;
    }
    return true;
}

SBlockArrays BlockArrays(const DWORD* words, size_t count, size_t n)
{
    SBlockArrays a;
    a.column = words + LEVEL_HEADER_WORDS;
    a.row = a.column + n;
    a.layer = a.row + n;
    a.typeWord = a.layer + n;
    a.colour = a.typeWord + n;
    a.textureWord = a.colour + n;
    a.direction = count - LEVEL_HEADER_WORDS >= LEVEL_ARRAYS * n ? a.textureWord + n : nullptr;
    return a;
}

namespace
{

// The level's field size for the whole game, the arena and its scene pictures.
void SetArena(const SLevelFileHeader& header)
{
    g_editor.fieldWidth = header.width;
    g_editor.fieldHeight = header.height;
    g_editor.fieldDepth = header.depth;
    // Has to come before the blocks are made, because PlaceBlock works from the sizes in g_field.
    g_field.SetLevelSize(header.width, header.height);
    g_field.basePlaneIndex = Low(header.scene);
    g_field.backgroundIndex = High(header.scene);
}

void ResetCounters(CBlockField& field)
{
    field.mixersOut = 0;
    // Back to 0 before the blocks are made, because StartAsType counts the generators here.
    field.generatorsLeft = 0;
    field.destroyedCount = 0;
    field.breakSoundCooldown = 0;
}

// The block's words as the file gives them: cell, texture cell, type, bonus, colour, direction.
void ReadBlock(CBlock& b, const SBlockArrays& a, size_t i)
{
    b.column = float(INT(a.column[i]));
    b.row = float(INT(a.row[i]));
    b.layer = float(INT(a.layer[i]));

    b.textureWord = INT(a.textureWord[i]);
    b.textureColumn = High(a.textureWord[i]);
    b.textureRow = Low(a.textureWord[i]);
    // Rows from 100 up mean the second atlas: 103 is row 3 there.
    b.secondAtlas = b.textureRow >= 100;
    if (b.secondAtlas)
        b.textureRow -= 100;
    b.water = b.textureColumn == WATER_COLUMN;

    b.type = Low(a.typeWord[i]);
    const int bonusField = High(a.typeWord[i]);
    // Field 0 gives -1, 1 to 29 give 0 to 28, and from 30 on the count starts again at 0, so 1 and
    // 30 mean the same bonus.
    b.bonus = bonusField - 1 > 28 ? bonusField - 30 : bonusField - 1;

    D3DCOLOR colour = a.colour[i];
    if (b.Type().IsIndestructible())
    {
        // Replaces the colour, column and water flag found above, so it has to follow them;
        // textureWord keeps the file's value.
        colour = 0xFFFFFFFF;
        b.textureColumn = STRIP_COLUMN;
        b.water = 0;
    }
    if (a.direction)
    {
        // The direction is stored with 10 added: 9 gives -1, 10 gives 0, 11 gives 1, and anything
        // above 110 counts as 0. The 64-bit type keeps the subtraction from overflowing at the
        // lowest INT.
        LONGLONG x = LONGLONG(INT(a.direction[i])) - 10;
        if (x > 100)
            x = 0;
        b.direction.x = float(x);
        if (x == -1 || x == 1)
        {
            b.moving = 1;
            D3DXVec3Normalize(&b.direction, &b.direction);
        }
    }
    b.SetColor(colour);
}

void PlaceBlock(CBlock& b)
{
    // A cell is 12 wide and 6 high, and the position is the centre of the block's first cell.
    // Column 2, row 2 lies 30 from the left edge inside the margin and 15 below the top one.
    b.position.x = 12 * b.column - g_field.halfWidth + g_field.margin + 6;
    b.position.y = g_field.top - g_field.margin - 3 - 6 * b.row;
    b.position.z = -6 * b.layer;
}

// Hit points, model, subsets and size of the block's type, and what its behaviour needs at the
// start of a level.
void StartAsType(CBlock& b, CBlockField& field)
{
    const SBlockType& t = b.Type();
    if (t.IsLamp())
        g_explosions.Add(g_app.device, b.position.x / 2, b.position.y / 2, b.position.z / 2 - 2.5f,
                         b.colour, 4, t.GlowTexture());
    b.hitPoints = t.hitPoints;
    b.SetMeshFromType();
    b.subsetCount = t.subsets;
    // Colours below 0x01000000 have alpha 0. This has to follow the type's normal hit points,
    // which it replaces.
    if (b.colour < 0x01000000)
        b.hitPoints = t.HiddenHitPoints();
    b.halfWidth = t.halfWidth;
    b.halfHeight = t.halfHeight;
    b.halfDepth = t.halfDepth;

    if (t.IsPusher())
        b.direction = D3DXVECTOR3(float(t.PushStep()), 0, 0);
    if (t.IsRam())
        b.UpdateStateMaterial();
    if (t.IsGenerator())
    {
        b.generatorTimer = b.generatorInterval;
        b.generatorClear = 1;
        field.generatorsLeft++;
    }
    if (t.IsBlast())
        b.colorMaterial.Specular = {1, 1, 1, b.colorMaterial.Specular.a};
}

// The bat at its place above the bottom, the camera's distance for the level's size on the
// display's width, and the music's other order.
void StartBatCameraAndMusic(const SLevelFileHeader& header)
{
    g_machine.x = 0.0f;
    g_machine.y = g_machine.halfHeight - g_field.top + 12.5f;
    g_machine.z = 0.0f;
    const float width = float(g_app.displayMode.Width);
    // A display 1024 wide and a field of 15 by 20 cells give 8 + 160 + 91 = 259.
    g_game.levelCameraDistance =
        width * 8 / 1024 + 8.0f * std::max(header.width, header.height) + 91;
    g_sound.ToggleMusicOrder();
}

} // namespace

bool LoadLevelWords(const DWORD* words, size_t count)
{
    if (!CheckLevelWords(words, count))
        return false;
    SLevelFileHeader header;
    header.width = INT(words[0]);
    header.height = INT(words[1]);
    header.depth = INT(words[2]);
    header.blockCount = INT(words[3]);
    header.scene = words[4];
    SetArena(header);

    const size_t n = size_t(header.blockCount);
    const SBlockArrays arrays = BlockArrays(words, count, n);
    std::srand(timeGetTime());
    CBlockField& field = g_blockField;
    ResetCounters(field);
    for (size_t i = 0; i < n; i++)
    {
        // Nothing here empties the field first; the new blocks are added to it one by one.
        CBlock* b = field.AddBlock(0, 0, 0);
        ReadBlock(*b, arrays, i);
        PlaceBlock(*b);
        StartAsType(*b, field);
        field.MarkBlock(*b);
    }
    StartBatCameraAndMusic(header);
    return true;
}

bool ReadLevelWords(const char* path, std::vector<DWORD>& words)
{
    words.clear();
    FILE* file = qv::OpenFile(path, "rb");
    if (!file)
        return false;
    // No valid level is longer than LEVEL_MAX_WORDS words; anything after them is never read.
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    if (length >= 0 && std::fseek(file, 0, SEEK_SET) == 0)
    {
        // Whole words only: a file of 23 bytes gives 5 words and its last 3 bytes are dropped. An
        // empty file gives none and still counts as read; CheckLevelWords then refuses it.
        const size_t count = std::min(size_t(length) / 4, LEVEL_MAX_WORDS);
        std::vector<unsigned char> bytes(count * 4);
        if (bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size())
        {
            words.resize(count);
            // Words are stored low byte first: the bytes 03 00 01 00 make 0x00010003, which as the
            // scene word means base plane 3 and background 1.
            for (size_t i = 0; i < count; i++)
                words[i] = DWORD(bytes[4 * i]) | DWORD(bytes[4 * i + 1]) << 8 |
                           DWORD(bytes[4 * i + 2]) << 16 | DWORD(bytes[4 * i + 3]) << 24;
        }
        else
            length = -1;
    }
    std::fclose(file);
    return length >= 0;
}

int FindLevelFile(const char* dir, int index, WIN32_FIND_DATAA* found)
{
    WIN32_FIND_DATAA data;
    WIN32_FIND_DATAA* entry = found ? found : &data;
    HANDLE find = FindFirstFileA((std::string(dir ? dir : "") + "*.bbl").c_str(), entry);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    // The entry at the index stays in the record; the count goes on past it.
    int count = 1;
    // For index 2 the calls made at count 1 and 2 write into the record, later ones into data. The
    // record holds the wanted file only when the returned count is greater than the index.
    while (FindNextFileA(find, count <= index ? entry : &data))
        count++;
    FindClose(find);
    return count;
}

int CountLevelFiles(const char* dir)
{
    return FindLevelFile(dir, -1, nullptr);
}

bool LoadLevelFile(const char* dir, int index)
{
    if (!dir || index < 0 || index >= CountLevelFiles(dir))
        return false;
    char name[32];
    // The file is chosen by its number, index 0 being level_1.bbl, and not by its place in the
    // directory; the count above only limits the index. A gap in the numbers makes that load fail.
    std::snprintf(name, sizeof name, "level_%i.bbl", index + 1);
    std::vector<DWORD> words;
    if (!ReadLevelWords((std::string(dir) + name).c_str(), words))
        return false;
    return LoadLevelWords(words.data(), words.size());
}

bool IsLastLevel(const char* dir, int n)
{
    // With 10 files, 9 gives false and 10 gives true; without any level file, 0 already gives
    // true.
    return CountLevelFiles(dir) <= n;
}
