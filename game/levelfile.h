// Level files "level_%i.bbl": little-endian 32-bit words, a five-word header and six or seven
// arrays of block attributes, one word per block in each.
#pragma once

#include "platform/win32/files.h"
#include "platform/win32/types.h"

#include <cstddef>
#include <vector>

// Words 0 to 4 of a level file.
struct SLevelFileHeader
{
    INT width;      // columns, 1..20
    INT height;     // rows, 1..20
    INT depth;      // layers, 1..20
    INT blockCount; // N
    DWORD scene;    // low half: base-plane texture 0..15, high half: background 0..10
};

constexpr int LEVEL_HEADER_WORDS = 5;
constexpr int LEVEL_ARRAYS = 7; // the seventh, the directions, may be absent
constexpr int LEVEL_GRID_SIZE = 20;
constexpr int LEVEL_MAX_BLOCKS = LEVEL_GRID_SIZE * LEVEL_GRID_SIZE * LEVEL_GRID_SIZE;
constexpr size_t LEVEL_MAX_WORDS = LEVEL_HEADER_WORDS + LEVEL_ARRAYS * size_t(LEVEL_MAX_BLOCKS);
constexpr int LEVEL_BASE_PLANES = 16;
constexpr int LEVEL_BACKGROUNDS = 11;
constexpr int LEVEL_MAX_CODE = 311;
constexpr int LEVEL_MAX_BONUS_FIELD = 58;

// The six or seven arrays of a level file, one word per block in each.
struct SBlockArrays
{
    const DWORD* column;
    const DWORD* row;
    const DWORD* layer;
    const DWORD* typeWord;
    const DWORD* colour;
    const DWORD* textureWord;
    const DWORD* direction; // null unless the seventh array is whole
};

// The arrays of n blocks in words that hold the header and at least six whole arrays.
SBlockArrays BlockArrays(const DWORD* words, size_t count, size_t n);

// True when the words keep every bound of the format: a whole header, sizes 1..20, at most
// 8000 blocks, six whole arrays and the seventh whole or absent, every cell a block covers
// inside the 20 x 20 x 20 grid, codes 0..311, bonus fields 0..58 and scene indexes in range.
bool CheckLevelWords(const DWORD* words, size_t count);

// Builds the level in play from the words of a level file (everything after reading the file).
// A file that fails CheckLevelWords gives false and changes nothing.
bool LoadLevelWords(const DWORD* words, size_t count);

// The whole file as little-endian words (at most LEVEL_MAX_WORDS; a last partial word is left
// off); false when it cannot be read.
bool ReadLevelWords(const char* path, std::vector<DWORD>& words);

// The listing of a level folder (a name ending in a backslash): its "*.bbl" files in name order,
// so that a file's place in it is the same on every run. Gives the number of entries; with a
// record, the entry at the index (0-based) is left in it when the listing holds one.
int FindLevelFile(const char* dir, int index, WIN32_FIND_DATAA* found);
// The number of "*.bbl" files of the folder; 0 when it holds none or does not exist.
int CountLevelFiles(const char* dir);

// Loads level_<index + 1>.bbl of a level folder (a name ending in a backslash) into the level
// in play. False when the folder holds no more than index "*.bbl" files, the file cannot be
// read, or it breaks the format.
bool LoadLevelFile(const char* dir, int index);

// True when the folder holds no more than n "*.bbl" files.
bool IsLastLevel(const char* dir, int n);
