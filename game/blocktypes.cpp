// The block type table. Rotations are written in quarter turns (yaw, pitch, roll); a row of
// several types either lists one rotation per type or one rotation for all of them. A second
// table gives the types that differ from one hit point, one subset, 100 points and no behaviour.
#include "game/blocktypes.h"

#include <array>
#include <cstdio>
#include <numbers>

namespace
{

// A row covers first to last with both ends included. Together the rows reach every code from 0 to
// 311; a code left out would keep the zeros BuildTable starts with, so mesh 0 and no size, not the
// plain type.
struct STypeRow
{
    int first, last;
    // Several rows may share a mesh: types 71, 75 and 238 all use mesh 26 with different turns.
    // The -1 is resolved in BuildTable, so it doesn't mean "no model" here as it does in
    // SBlockType.
    int meshId; // -1: the mesh id equals the type code
    // The size of the block as it lies after its turn. BuildTable copies it unturned, so a row
    // with a new rotation needs its sizes swapped by hand: mesh 31 is 12, 9, 3 as type 77 and 12,
    // 3, 9 as type 79.
    int halfWidth, halfHeight, halfDepth;
    // Entries are separated by spaces, with none inside the brackets and none after the last
    // entry, because the reader skips characters by position.
    const char* rotations; // "0" or "(y,p,r)" per entry
};

// A list of several entries must be as long as its range, as the eight entries of 41 to 48 are. A
// shorter one with more than one entry would leave the last types unturned.
constexpr STypeRow TYPE_ROWS[] = {
    {0, 15, -1, 6, 3, 3, "0"},
    {16, 18, 1, 6, 3, 3, "(2,0,0) (0,0,2) (2,0,2)"},
    {19, 21, 2, 6, 3, 3, "(2,0,0) (0,0,2) (2,0,2)"},
    {22, 24, 3, 6, 3, 3, "(2,0,0) (0,0,2) (2,0,2)"},
    {25, 27, 4, 6, 3, 3, "(2,0,0) (0,0,2) (2,0,2)"},
    {28, 28, 5, 6, 3, 3, "(2,0,0)"},
    {29, 29, 6, 6, 3, 3, "(0,1,0)"},
    {30, 30, 8, 6, 3, 3, "(0,1,0)"},
    {31, 31, 9, 6, 3, 3, "(0,1,0)"},
    {32, 32, 11, 6, 3, 3, "(0,2,0)"},
    {33, 33, 12, 6, 3, 3, "(0,1,0)"},
    {34, 34, 13, 6, 3, 3, "(0,1,0)"},
    {35, 38, 1, 6, 3, 3, "(0,1,0) (0,-1,0) (0,1,2) (0,-1,2)"},
    {39, 40, 5, 6, 3, 3, "(0,1,0) (0,-1,0)"},
    {41, 48, 16, 6, 3, 3, "(0,1,0) (0,-1,0) (0,2,0) (0,0,2) (0,1,2) (0,-1,2) (0,2,2) 0"},
    {49, 56, 17, 6, 3, 3, "(0,1,0) (0,-1,0) (0,2,0) (0,0,2) (0,1,2) (0,-1,2) (0,2,2) 0"},
    {57, 57, 18, 6, 3, 3, "0"},
    {58, 58, 13, 6, 3, 3, "0"},
    {59, 60, 19, 6, 3, 3, "0 (0,1,0)"},
    {61, 61, 20, 6, 3, 3, "0"},
    {62, 62, 21, 6, 3, 3, "0"},
    {63, 63, 22, 6, 3, 3, "0"},
    {64, 65, 23, 6, 3, 3, "0 (0,0,2)"},
    {66, 66, 24, 6, 3, 3, "(0,-1,0)"},
    {67, 70, 25, 6, 3, 3, "0 (0,1,0) (0,2,0) (0,-1,0)"},
    {71, 71, 26, 6, 3, 6, "(0,-1,0)"},
    {72, 72, 27, 6, 3, 9, "(0,-1,0)"},
    {73, 73, 28, 6, 3, 12, "(0,-1,0)"},
    {74, 74, 29, 12, 3, 3, "0"},
    {75, 75, 26, 6, 6, 3, "(0,-2,0)"},
    {76, 76, 30, 12, 6, 3, "(0,-2,0)"},
    {77, 77, 31, 12, 9, 3, "(0,-2,0)"},
    {78, 78, 30, 12, 3, 6, "(0,-1,0)"},
    {79, 79, 31, 12, 3, 9, "(0,-1,0)"},
    {80, 81, 32, 6, 3, 3, "0 (2,0,0)"},
    {82, 82, 33, 6, 3, 3, "0"},
    {83, 84, 34, 6, 3, 3, "(0,-1,0) (2,-1,0)"},
    {85, 86, 35, 6, 6, 6, "0 (0,2,0)"},
    {87, 87, 36, 6, 6, 6, "0"},
    {88, 91, 37, 6, 6, 6, "0 (0,0,1) (0,0,2) (0,0,3)"},
    {92, 93, 38, 6, 6, 6, "0 (0,2,0)"},
    {94, 94, 39, 6, 6, 6, "0"},
    {95, 95, 40, 12, 3, 9, "(0,1,0)"},
    {96, 96, 41, 12, 3, 9, "(0,1,0)"},
    {97, 97, 42, 12, 3, 9, "(0,1,0)"},
    {98, 98, 43, 12, 3, 9, "(0,-1,0)"},
    {99, 99, 44, 6, 3, 12, "(0,-1,0)"},
    {100, 100, 45, 6, 3, 12, "(0,-1,0)"},
    {101, 101, 46, 6, 3, 12, "(0,-1,0)"},
    {102, 102, 47, 6, 3, 12, "(0,-1,0)"},
    {103, 103, 48, 6, 3, 9, "(0,-1,0)"},
    {104, 104, 49, 6, 3, 9, "(0,-1,0)"},
    {105, 105, 50, 6, 3, 9, "(0,-1,0)"},
    {106, 106, 51, 12, 3, 6, "(0,-1,0)"},
    {107, 107, 52, 12, 3, 6, "(0,-1,0)"},
    {108, 109, 53, 12, 3, 6, "(0,-1,0) (0,-1,2)"},
    {110, 111, 53, 12, 6, 3, "0 (0,0,2)"},
    {112, 113, 54, 12, 6, 3, "0 (0,0,2)"},
    {114, 115, 55, 12, 6, 3, "0 (0,2,0)"},
    {116, 117, 56, 12, 6, 3, "0 (0,2,0)"},
    {118, 118, 57, 6, 3, 3, "0"},
    {119, 119, 58, 6, 3, 3, "0"},
    {120, 120, 58, 6, 6, 3, "(0,0,1)"},
    {121, 121, 7, 6, 6, 3, "(0,0,1)"},
    {122, 125, 59, 6, 3, 3, "0 (0,1,0) (0,2,0) (0,-1,0)"},
    {126, 133, 60, 6, 3, 3, "0 (0,1,0) (0,2,0) (0,-1,0) (0,0,2) (0,1,2) (0,2,2) (0,-1,2)"},
    {134, 134, 40, 6, 12, 9, "(1,0,1)"},
    {135, 135, 41, 6, 12, 9, "(1,0,1)"},
    {136, 136, 42, 6, 12, 9, "(1,0,1)"},
    {137, 137, 43, 6, 12, 9, "(-1,0,1)"},
    {138, 141, 38, 6, 6, 6, "(1,0,0) (1,1,0) (1,2,0) (1,-1,0)"},
    {142, 142, 31, 6, 12, 9, "(-1,0,1)"},
    {143, 143, 61, 6, 6, 6, "(0,-1,0)"},
    {144, 144, 62, 6, 6, 6, "(-1,0,-1)"},
    {145, 147, 63, 6, 6, 6, "0 (0,1,1) (0,1,0)"},
    {148, 150, 64, 6, 6, 6, "0 (0,0,1) (0,1,0)"},
    {151, 151, 65, 6, 6, 6, "0"},
    {152, 153, 66, 6, 6, 3, "(0,-1,0) (0,1,0)"},
    {154, 155, 66, 6, 3, 6, "0 (0,0,2)"},
    {156, 157, 66, 6, 6, 6, "(0,0,-1) (0,0,1)"},
    {158, 159, 67, 6, 6, 3, "(0,-1,0) (0,1,0)"},
    {160, 161, 67, 6, 3, 6, "0 (0,0,2)"},
    {162, 163, 67, 6, 6, 6, "(0,0,-1) (0,0,1)"},
    {164, 164, 68, 6, 6, 3, "(0,-1,0)"},
    {165, 165, 69, 18, 9, 3, "0"},
    {166, 166, 69, 18, 3, 9, "(0,-1,0)"},
    {167, 167, 70, 12, 12, 3, "0"},
    {168, 168, 70, 12, 3, 12, "(0,-1,0)"},
    {169, 170, 71, 12, 3, 6, "(0,-1,0) (0,1,0)"},
    {171, 174, 72, 12, 6, 3, "0 (0,0,2) (2,0,0) (2,0,2)"},
    {175, 178, 72, 12, 3, 6, "(0,-1,0) (0,-1,2) (0,1,0) (0,1,2)"},
    {179, 182, 73, 12, 3, 3, "0 (0,1,0) (0,2,0) (0,-1,0)"},
    {183, 183, 7, 6, 3, 6, "(-1,0,0)"},
    {184, 184, 58, 6, 3, 6, "(-1,0,0)"},
    {185, 185, 51, 6, 12, 6, "(1,0,-1)"},
    {186, 186, 52, 6, 12, 6, "(1,0,-1)"},
    {187, 188, 71, 6, 12, 6, "(1,0,-1) (-1,0,-1)"},
    {189, 189, 49, 6, 6, 9, "(-1,0,-1)"},
    {190, 190, 46, 6, 12, 3, "0"},
    {191, 191, 46, 12, 3, 3, "(0,0,-1)"},
    {192, 192, 29, 6, 12, 3, "(0,0,-1)"},
    {193, 193, 29, 6, 3, 12, "(-1,0,0)"},
    {194, 194, 74, 6, 3, 6, "(0,-1,0)"},
    {195, 196, 75, 6, 3, 6, "(0,-1,0) (0,-1,2)"},
    {197, 198, 76, 6, 3, 6, "(0,-1,0) (0,1,0)"},
    {199, 199, 77, 6, 6, 3, "(0,-1,0)"},
    {200, 207, 78, 6, 6, 6, "0 (0,0,-1) (0,0,-2) (0,0,1) (0,-1,0) (0,-1,-1) (0,-1,-2) (0,-1,1)"},
    {208, 215, 79, 6, 6, 6, "0 (0,0,-1) (0,0,-2) (0,0,1) (-1,0,0) (0,-1,-1) (0,-1,-2) (-1,2,-1)"},
    {216, 219, 78, 6, 6, 6, "(-1,0,0) (-1,0,-1) (-1,0,-2) (-1,0,1)"},
    {220, 222, 80, 6, 6, 6, "0 (0,0,1) (-1,0,1)"},
    {223, 234, 81, 6, 6, 6,
     "0 (0,0,-1) (0,0,-2) (0,0,1) (0,-1,0) (0,-1,-1) (0,-1,-2) (0,-1,1) (-1,0,0) (-1,0,-1) "
     "(-1,0,-2) (-1,0,1)"},
    {235, 236, 82, 6, 3, 3, "0 (2,0,0)"},
    {237, 237, 83, 6, 6, 6, "0"},
    {238, 238, 26, 6, 6, 6, "(-1,0,-1)"},
    {239, 246, 84, 6, 6, 6, "0 (0,0,-1) (0,0,-2) (0,0,1) (0,-2,0) (0,-2,-1) (0,-2,-2) (0,-2,1)"},
    {247, 258, 85, 6, 6, 6,
     "0 (0,0,-1) (0,0,-2) (0,0,1) (0,-1,0) (0,-1,-1) (0,-1,-2) (0,-1,1) (-1,0,0) (-1,0,-1) "
     "(-1,0,-2) (-1,0,1)"},
    {259, 264, 86, 6, 6, 6, "0 (-2,0,0) (0,-1,0) (1,0,0) (0,1,0) (-1,0,0)"},
    {265, 267, 87, 6, 6, 6, "0 (0,-1,0) (0,0,1)"},
    {268, 279, 88, 6, 6, 6,
     "0 (0,0,-1) (0,0,-2) (0,0,1) (0,-1,0) (0,-1,-1) (0,-1,-2) (0,-1,1) (-1,0,0) (-1,0,-1) "
     "(-1,0,-2) (-1,0,1)"},
    {280, 287, 89, 6, 6, 6, "0 (0,0,-1) (0,0,-2) (0,0,1) (0,-2,0) (0,-2,-1) (0,-2,-2) (0,-2,1)"},
    {288, 293, 90, 6, 6, 6, "0 (-2,0,0) (0,-1,0) (1,0,0) (0,1,0) (-1,0,0)"},
    {294, 295, 91, 6, 6, 6, "0 (0,0,-0.5)"},
    {296, 297, 92, 6, 6, 6, "0 (0,0,-0.5)"},
    {298, 299, 93, 6, 6, 6, "0 (0,0,-0.5)"},
    {300, 301, 94, 6, 6, 3, "0 (0,0,-0.5)"},
    {302, 303, 95, 6, 6, 3, "0 (0,0,-0.5)"},
    {304, 304, 96, 6, 6, 3, "0"},
    {305, 308, 97, 6, 6, 3, "0 (0,0,-1) (0,0,-2) (0,0,1)"},
    {309, 309, 98, 12, 3, 12, "(0,-1,0)"},
    {310, 310, 98, 6, 12, 12, "(-1,0,1)"},
    {311, 311, 99, 6, 3, 3, "0"},
};

// A row writes all four values, so it has to repeat the defaults it doesn't change: type 14 gives
// 1, 1 and 100 again just to set its behaviour.
struct SKindRow
{
    int first, last;
    // Hit points and subsets are independent: types 88 to 91 break at one hit point but have two
    // subsets, and type 80 has 50 hit points with two.
    int hitPoints, subsets, points;
    EBlockBehaviour behaviour;
};

// Left and right pushers and rams need a row each, since PushStep and RamStep take the direction
// from the behaviour. Ranges shouldn't overlap, as the later row would replace all four values of
// the earlier one.
constexpr SKindRow KIND_ROWS[] = {
    {6, 6, 2, 2, 200, BLOCK_PLAIN},           {14, 14, 1, 1, 100, BLOCK_SPINNING},
    {15, 15, 1, 2, 100, BLOCK_BOBBING},       {29, 29, 2, 2, 200, BLOCK_PLAIN},
    {58, 58, 1, 1, 100, BLOCK_LAMP},          {59, 60, 3, 3, 300, BLOCK_PLAIN},
    {61, 62, 1, 1, 100, BLOCK_BLAST},         {63, 63, 50, 1, 500, BLOCK_INDESTRUCTIBLE},
    {66, 66, 3, 3, 100, BLOCK_HIT_LAMP},      {80, 80, 50, 2, 100, BLOCK_PUSHER_LEFT},
    {81, 81, 50, 2, 100, BLOCK_PUSHER_RIGHT}, {82, 82, 1, 1, 100, BLOCK_SINKING},
    {83, 83, 50, 2, 100, BLOCK_RAM_LEFT},     {84, 84, 50, 2, 100, BLOCK_RAM_RIGHT},
    {88, 91, 1, 2, 100, BLOCK_PLAIN},         {97, 98, 1, 2, 100, BLOCK_PLAIN},
    {100, 100, 1, 2, 100, BLOCK_PLAIN},       {136, 137, 1, 2, 100, BLOCK_PLAIN},
    {151, 151, 1, 2, 100, BLOCK_PLAIN},       {158, 163, 1, 2, 100, BLOCK_PLAIN},
    {164, 164, 50, 2, 500, BLOCK_GENERATOR},  {237, 237, 1, 1, 100, BLOCK_CRATE},
    {298, 299, 1, 2, 100, BLOCK_PLAIN},       {302, 303, 1, 2, 100, BLOCK_PLAIN},
};

// The drawn parts and their materials; every other type draws its second subset fixed in slot 17.
struct SPartRow
{
    // Both values are written for the whole range, so types 80 and 81 name PART_FIXED, the
    // default, only to change the material.
    int first, last;
    EBlockPart part;
    int material;
};

// Mirrored types take separate rows where the side is part of the value: 156 goes left and 157
// right, 162 and 163 likewise. Turns about y or z have no side, so 158 and 159 share one.
constexpr SPartRow PART_ROWS[] = {
    {15, 15, PART_FIXED, PART_MATERIAL_COLOUR},
    {80, 81, PART_FIXED, 11},
    {83, 84, PART_FIXED, PART_MATERIAL_STATE},
    {100, 100, PART_SPIN_Z, 10},
    {151, 151, PART_SPIN_Z, 10},
    {156, 156, PART_LEFT, 17},
    {157, 157, PART_RIGHT, 17},
    {158, 159, PART_SPIN_Z, 17},
    {160, 161, PART_SPIN_Y, 17},
    {162, 162, PART_SPIN_X_LEFT, 17},
    {163, 163, PART_SPIN_X_RIGHT, 17},
    {164, 164, PART_SPIN_Z, 17},
};

// A number of a rotation list: an optional sign, digits, an optional fraction.
constexpr float ReadNumber(const char*& s)
{
    // The sign is kept until the end so that the fraction counts the same way as the whole part:
    // "-0.5" is read as 0.5 and then negated.
    const bool negative = *s == '-';
    if (negative)
        s++;
    // The cursor belongs to the caller and is left on the first character that isn't part of the
    // number. Without any digit the result is 0.
    float value = 0;
    while (*s >= '0' && *s <= '9')
        value = value * 10 + float(*s++ - '0');
    if (*s == '.')
    {
        s++;
        // The fraction's digits are gathered as a whole number and scale grows with them: ".25"
        // gives 25 and 100, hence 0.25.
        float scale = 1;
        float fraction = 0;
        while (*s >= '0' && *s <= '9')
        {
            fraction = fraction * 10 + float(*s++ - '0');
            scale *= 10;
        }
        value += fraction / scale;
    }
    return negative ? -value : value;
}

// Reads the next rotation of a row's list; "0" is no rotation.
constexpr const char* ReadRotation(const char* s, float q[3])
{
    // Spaces are skipped before an entry, not after it. A trailing space would therefore make the
    // caller's loop begin one more entry at the end of the string.
    while (*s == ' ')
        s++;
    q[0] = q[1] = q[2] = 0;
    // A bare 0 can't be confused with a rotation, which starts with a bracket. The three zeros are
    // already in place.
    if (*s == '0')
        return s + 1;
    s++; // '('
    for (int i = 0; i < 3; i++)
    {
        q[i] = ReadNumber(s);
        // The separator is skipped unchecked. A space within the brackets would be taken for it:
        // "(0, 1,0)" would give 0, 0, 1 and leave the rest to be read as another entry.
        s++; // ',' or ')'
    }
    return s;
}

// Three passes, and their order matters: the first resets each entry to the plain type before
// filling in model, turn and size, so the other two must follow it to keep their values. As this
// runs in the compiler, a code beyond the table or a list read past its end stops the build.
constexpr std::array<SBlockType, BLOCK_TYPE_COUNT> BuildTable()
{
    std::array<SBlockType, BLOCK_TYPE_COUNT> table{};
    const float quarter = std::numbers::pi_v<float> / 2;
    for (const STypeRow& row : TYPE_ROWS)
    {
        // First index the axis, second the entry. Twelve is the longest list in the rows, as for
        // 223 to 234; a thirteenth entry would be ignored, so a longer list needs larger arrays
        // and a larger limit in the loop.
        float q[3][12] = {};
        int count = 0;
        for (const char* s = row.rotations; *s && count < 12; count++)
        {
            float r[3] = {};
            s = ReadRotation(s, r);
            q[0][count] = r[0];
            q[1][count] = r[1];
            q[2][count] = r[2];
        }
        for (int code = row.first; code <= row.last; code++)
        {
            // A single entry serves the whole range, otherwise the place in the range picks it.
            // Type 43 in the row from 41 is entry 2, "(0,2,0)", so its pitch is two quarter turns,
            // or pi.
            const int i = count == 1 ? 0 : code - row.first;
            SBlockType& t = table[code];
            t = PLAIN_BLOCK_TYPE;
            t.meshId = row.meshId < 0 ? code : row.meshId;
            // Fractions of a quarter turn work too: type 295 has roll -0.5, which becomes -pi/4,
            // or 45 degrees.
            t.yaw = q[0][i] * quarter;
            t.pitch = q[1][i] * quarter;
            t.roll = q[2][i] * quarter;
            t.halfWidth = float(row.halfWidth);
            t.halfHeight = float(row.halfHeight);
            t.halfDepth = float(row.halfDepth);
        }
    }
    // Types without a row here keep the hit points, subsets, points and behaviour of the plain
    // type.
    for (const SKindRow& row : KIND_ROWS)
        for (int code = row.first; code <= row.last; code++)
        {
            SBlockType& t = table[code];
            t.hitPoints = row.hitPoints;
            t.subsets = row.subsets;
            t.points = row.points;
            t.behaviour = row.behaviour;
        }
    for (const SPartRow& row : PART_ROWS)
        for (int code = row.first; code <= row.last; code++)
        {
            table[code].part = row.part;
            table[code].partMaterial = row.material;
        }
    return table;
}

} // namespace

// Made while compiling: ready before any code of the program runs.
constinit const std::array<SBlockType, BLOCK_TYPE_COUNT> BLOCK_TYPE_TABLE = BuildTable();

// The result points into the constant table, so it stays valid for the whole run and isn't the
// caller's to free.
const SBlockType* FindBlockType(int code)
{
    // The code is signed, so both ends need the check before it is used as an index.
    if (code < 0 || code >= BLOCK_TYPE_COUNT)
        return nullptr;
    return &BLOCK_TYPE_TABLE[code];
}

// Finds the run that holds the id and counts on from the run's first number. The runs cover 0 to
// 99 without gaps or overlaps, so at most one matches.
std::string BlockMeshFileName(int meshId)
{
    // Runs of ids and the file number their first id takes.
    struct SRun
    {
        int first, last;
        // A printf format. "box.x" has no %i, and snprintf ignores the argument left over.
        const char* name;
        int number;
    };
    // Each name counts on across the runs of the other: block ids 0 to 25 take numbers 1 to 26, so
    // the next block run, at id 32, starts at 27. Lengthening a run means moving the numbers of
    // the later runs of that name.
    static const SRun runs[] = {
        {0, 25, "block_%i.x", 1},   {26, 31, "panel_%i.x", 1},  {32, 34, "block_%i.x", 27},
        {35, 56, "panel_%i.x", 7},  {57, 60, "block_%i.x", 30}, {61, 81, "panel_%i.x", 29},
        {82, 82, "block_%i.x", 34}, {83, 83, "box.x", 0},       {84, 98, "panel_%i.x", 50},
        {99, 99, "block_%i.x", 35},
    };
    for (const SRun& run : runs)
    {
        if (meshId < run.first || meshId > run.last)
            continue;
        char name[32];
        // Mesh 60 lies in the run from 57, numbered from 30: 30 + 60 - 57 gives block_33.x. The
        // longest name, such as panel_64.x, fits the buffer easily.
        std::snprintf(name, sizeof name, run.name, run.number + meshId - run.first);
        return std::string("graphics\\models\\blocks\\") + name;
    }
    // Ids below 0 or above 99 have no file, among them the -1 of the plain type.
    return std::string();
}
