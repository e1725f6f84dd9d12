// Block type codes 0..311: the model, turn and size of every type, with its hit points, the
// subsets the game draws of it, its score and the behaviour it has in play.
#pragma once

#include <array>
#include <string>

constexpr int BLOCK_TYPE_COUNT = 312;
constexpr int BLOCK_MESH_COUNT = 100;
constexpr int CRATE_TYPE = 237; // the crate the supply airplane drops

// What a type does besides being hit and broken.
enum EBlockBehaviour
{
    BLOCK_PLAIN,
    BLOCK_SPINNING,       // turns about x (type 14)
    BLOCK_BOBBING,        // its two halves bob (type 15)
    BLOCK_LAMP,           // a glow of particle texture 1 (type 58)
    BLOCK_HIT_LAMP,       // a glow of texture 2 that answers hits; hidden, it gains them (66)
    BLOCK_BLAST,          // blows up its neighbours (types 61, 62)
    BLOCK_INDESTRUCTIBLE, // optional, white on the pb strip whatever the file says (63)
    BLOCK_PUSHER_LEFT,    // a hit pushes it one column left (80)
    BLOCK_PUSHER_RIGHT,   // and right (81)
    BLOCK_SINKING,        // sinks row by row towards the bat (82)
    BLOCK_RAM_LEFT,       // a switch that sets the rams of its row going, it goes left (83)
    BLOCK_RAM_RIGHT,      // and right (84)
    BLOCK_GENERATOR,      // optional, launches mixers (164)
    BLOCK_CRATE,          // the supply airplane's parachute crate (237)
};

// How the game draws the part of a type's model beyond its body.
enum EBlockPart
{
    PART_FIXED,
    PART_SPIN_Z,       // the second subset turns about z (100, 151, 158, 159, 164)
    PART_SPIN_Y,       // the second subset turns fast about y (160, 161)
    PART_LEFT,         // the whole model half a cell to the left (156)
    PART_RIGHT,        // and to the right (157)
    PART_SPIN_X_LEFT,  // turning about x, half a cell to the left (162)
    PART_SPIN_X_RIGHT, // and to the right (163)
};

// Material of a block's second subset: a slot of the machine's set, or one of these.
constexpr int PART_MATERIAL_COLOUR = -1; // the block's own colour
constexpr int PART_MATERIAL_STATE = -2;  // red while off, green while on

struct SBlockType
{
    int meshId;             // -1: no model
    float yaw, pitch, roll; // radians
    float halfWidth, halfHeight, halfDepth;
    int hitPoints; // at the start of a level
    int subsets;   // drawn by the game at the start of a level
    int points;    // scored when it breaks
    EBlockBehaviour behaviour;
    EBlockPart part;
    int partMaterial; // slot of the second subset, or PART_MATERIAL_*

    bool Spins() const { return behaviour == BLOCK_SPINNING; }
    bool Bobs() const { return behaviour == BLOCK_BOBBING; }
    bool IsLamp() const { return behaviour == BLOCK_LAMP || behaviour == BLOCK_HIT_LAMP; }
    bool IsHitLamp() const { return behaviour == BLOCK_HIT_LAMP; }
    // Particle texture of a lamp's glow.
    int GlowTexture() const { return behaviour == BLOCK_HIT_LAMP ? 2 : 1; }
    bool IsBlast() const { return behaviour == BLOCK_BLAST; }
    bool IsIndestructible() const { return behaviour == BLOCK_INDESTRUCTIBLE; }
    bool IsPusher() const
    {
        return behaviour == BLOCK_PUSHER_LEFT || behaviour == BLOCK_PUSHER_RIGHT;
    }
    // Columns a hit moves a pusher: -1, 1, or 0 for every other type.
    int PushStep() const
    {
        return behaviour == BLOCK_PUSHER_LEFT ? -1 : behaviour == BLOCK_PUSHER_RIGHT ? 1 : 0;
    }
    bool IsSinking() const { return behaviour == BLOCK_SINKING; }
    bool IsRam() const { return behaviour == BLOCK_RAM_LEFT || behaviour == BLOCK_RAM_RIGHT; }
    // Direction along x a ram of the type travels: -1 or 1, 0 for every other type.
    int RamStep() const
    {
        return behaviour == BLOCK_RAM_LEFT ? -1 : behaviour == BLOCK_RAM_RIGHT ? 1 : 0;
    }
    bool IsGenerator() const { return behaviour == BLOCK_GENERATOR; }
    bool IsCrate() const { return behaviour == BLOCK_CRATE; }
    // Its spin angle runs in play: the spinning block and the turning parts.
    bool Turns() const
    {
        return Spins() || part == PART_SPIN_Z || part == PART_SPIN_Y || part == PART_SPIN_X_LEFT ||
               part == PART_SPIN_X_RIGHT;
    }
    // Not needed to complete a level; a hit makes it throb.
    bool IsOptional() const { return IsIndestructible() || IsGenerator(); }
    // A level is complete once no block of such a type is left (the crates that fall in need not
    // be caught either).
    bool NeededToFinish() const { return !IsOptional() && !IsCrate(); }
    // At the start of a level while hidden: 2, but pushers, rams and generators keep theirs.
    int HiddenHitPoints() const { return IsPusher() || IsRam() || IsGenerator() ? hitPoints : 2; }
    // A hit takes one of its subsets away with the hit point (for blocks of one cell).
    bool WearsDown() const { return !IsOptional() && !IsPusher() && !IsRam(); }
};

// A one-cell type without a model or anything of its own.
inline constexpr SBlockType PLAIN_BLOCK_TYPE = {-1, 0, 0,   0,           6,          3, 3,
                                                1,  1, 100, BLOCK_PLAIN, PART_FIXED, 17};

extern const std::array<SBlockType, BLOCK_TYPE_COUNT> BLOCK_TYPE_TABLE;

// The entry of a type code, or null when the code has none (below 0, above 311).
const SBlockType* FindBlockType(int code);
// The same, or for a code without an entry the plain type.
inline const SBlockType& BlockType(int code)
{
    return code >= 0 && code < BLOCK_TYPE_COUNT ? BLOCK_TYPE_TABLE[code] : PLAIN_BLOCK_TYPE;
}

// Model file of a block mesh id, as the mesh list loads it ("graphics\models\blocks\...").
std::string BlockMeshFileName(int meshId);
