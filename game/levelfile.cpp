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

// Number of files matching dir + "*.bbl".
int CountLevelFilesIn(const char* dir)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((std::string(dir) + "*.bbl").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int count = 1;
    while (FindNextFileA(find, &data))
        count++;
    FindClose(find);
    return count;
}

bool InGrid(INT cell)
{
    return cell >= 0 && cell < LEVEL_GRID_SIZE;
}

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
    if (count < six || (count > six && count < six + blocks))
        return false;

    const DWORD* column = words + LEVEL_HEADER_WORDS;
    const DWORD* row = column + blocks;
    const DWORD* layer = row + blocks;
    const DWORD* typeWord = layer + blocks;
    for (size_t i = 0; i < blocks; i++)
    {
        const INT c = INT(column[i]), r = INT(row[i]), k = INT(layer[i]);
        if (!InGrid(c) || !InGrid(r) || !InGrid(k))
            return false;
        const SBlockType* type =
            Low(typeWord[i]) <= LEVEL_MAX_CODE ? FindBlockType(Low(typeWord[i])) : nullptr;
        if (!type || High(typeWord[i]) > LEVEL_MAX_BONUS_FIELD)
            return false;
        // The far corner of the cells the block covers.
        if (!InGrid(c + INT(type->halfWidth / 6) - 1) ||
            !InGrid(r + INT(type->halfHeight / 3) - 1) || !InGrid(k + INT(type->halfDepth / 3) - 1))
            return false;
    }
    return true;
}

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

    g_editor.fieldWidth = header.width;
    g_editor.fieldHeight = header.height;
    g_editor.fieldDepth = header.depth;

    g_field.SetLevelSize(header.width, header.height);
    g_field.basePlaneIndex = Low(header.scene);
    g_field.backgroundIndex = High(header.scene);
    const float halfWidth = g_field.halfWidth, top = g_field.top, margin = g_field.margin;

    const size_t n = size_t(header.blockCount);
    const DWORD* column = words + LEVEL_HEADER_WORDS;
    const DWORD* row = column + n;
    const DWORD* layer = row + n;
    const DWORD* typeWord = layer + n;
    const DWORD* colour = typeWord + n;
    const DWORD* textureWord = colour + n;
    const DWORD* direction = count > LEVEL_HEADER_WORDS + 6 * n ? textureWord + n : nullptr;

    std::srand(timeGetTime());
    CBlockField& field = g_blockField;
    field.mixersOut = 0;
    field.generatorsLeft = 0;
    field.destroyedCount = 0;
    field.breakSoundCooldown = 0;

    for (size_t i = 0; i < n; i++)
    {
        CBlock* b = field.AddBlock(0, 0, 0);
        b->column = float(INT(column[i]));
        b->row = float(INT(row[i]));
        b->layer = float(INT(layer[i]));

        b->textureWord = INT(textureWord[i]);
        b->textureColumn = High(textureWord[i]);
        b->textureRow = Low(textureWord[i]);
        b->secondAtlas = b->textureRow >= 100;
        if (b->secondAtlas)
            b->textureRow -= 100;
        b->water = b->textureColumn == 87;

        b->type = Low(typeWord[i]);
        const int bonusField = High(typeWord[i]);
        b->bonus = bonusField - 1 > 28 ? bonusField - 30 : bonusField - 1;

        D3DCOLOR c = colour[i];
        if (b->type == 63)
        {
            c = 0xFFFFFFFF;
            b->textureColumn = 86;
            b->water = 0;
        }

        if (direction)
        {
            LONGLONG x = LONGLONG(INT(direction[i])) - 10;
            if (x > 100)
                x = 0;
            b->direction.x = float(x);
            if (x == -1 || x == 1)
            {
                b->moving = 1;
                D3DXVec3Normalize(&b->direction, &b->direction);
            }
        }

        b->SetColor(c);
        b->position.x = 12 * b->column - halfWidth + margin + 6;
        b->position.y = top - margin - 3 - 6 * b->row;
        b->position.z = -6 * b->layer;

        if (b->type == 58 || b->type == 66)
        {
            g_explosions.Add(g_app.device, b->position.x / 2, b->position.y / 2,
                             b->position.z / 2 - 2.5f, b->colour, 4, b->type == 58 ? 1 : 2);
            if (b->type == 66)
                b->hitPoints = 3;
        }
        if (b->type == 6 || b->type == 29)
            b->hitPoints = 2;
        else if (b->type == 59 || b->type == 60)
            b->hitPoints = 3;

        b->SetMeshFromType();
        if (b->meshId == 22)
            b->hitPoints = 50;
        if (b->colour < 0x01000000)
            b->hitPoints = 2;

        const SBlockType* type = FindBlockType(b->type);
        b->halfWidth = type->halfWidth;
        b->halfHeight = type->halfHeight;
        b->halfDepth = type->halfDepth;

        switch (b->type)
        {
        case 80:
        case 81:
            b->direction = D3DXVECTOR3(b->type == 80 ? -1.0f : 1.0f, 0, 0);
            b->subsetCount = 2;
            b->hitPoints = 50;
            break;
        case 83:
        case 84:
            b->subsetCount = 2;
            b->UpdateStateMaterial();
            b->hitPoints = 50;
            break;
        default:
            break;
        }
        const int t = b->type;
        if (t == 151 || (t >= 158 && t <= 164) || (t >= 88 && t <= 91) || t == 97 || t == 98 ||
            t == 100 || t == 136 || t == 137 || t == 298 || t == 299 || t == 302 || t == 303)
            b->subsetCount = 2;
        if (t == 164)
        {
            b->generatorTimer = b->generatorInterval;
            b->hitPoints = 50;
            b->generatorClear = 1;
            field.generatorsLeft++;
        }
        if (b->meshId == 20 || b->meshId == 21)
            b->colorMaterial.Specular = {1, 1, 1, b->colorMaterial.Specular.a};

        field.MarkBlock(*b);
    }

    g_machine.x = 0.0f;
    g_machine.y = g_machine.halfHeight - top + 12.5f;
    g_machine.z = 0.0f;
    const float width = float(g_app.displayMode.Width);
    g_game.levelCameraDistance =
        width * 8 / 1024 + 8.0f * std::max(header.width, header.height) + 91;
    g_sound.ToggleMusicOrder();
    return true;
}

bool LoadLevelFile(const char* dir, int index)
{
    if (!dir || index < 0 || index >= CountLevelFilesIn(dir))
        return false;
    char name[32];
    std::snprintf(name, sizeof name, "level_%i.bbl", index + 1);
    FILE* file = qv::OpenFile((std::string(dir) + name).c_str(), "rb");
    if (!file)
        return false;

    // No valid level is longer than LEVEL_MAX_WORDS words; anything after them is never read.
    std::vector<DWORD> words;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    if (length >= 0 && std::fseek(file, 0, SEEK_SET) == 0)
    {
        const size_t count = std::min(size_t(length) / 4, LEVEL_MAX_WORDS);
        std::vector<unsigned char> bytes(count * 4);
        if (bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size())
        {
            words.resize(count);
            for (size_t i = 0; i < count; i++)
                words[i] = DWORD(bytes[4 * i]) | DWORD(bytes[4 * i + 1]) << 8 |
                           DWORD(bytes[4 * i + 2]) << 16 | DWORD(bytes[4 * i + 3]) << 24;
        }
        else
            length = -1;
    }
    std::fclose(file);
    if (length < 0)
        return false;
    return LoadLevelWords(words.data(), words.size());
}

bool IsLastLevel(const char* dir, int n)
{
    return CountLevelFilesIn(dir) <= n;
}
