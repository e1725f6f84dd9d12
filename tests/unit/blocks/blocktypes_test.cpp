/*
 * Checks the table that turns a block type code into a model, turn angles, half extents, subsets,
 * hit points, points and behaviour, and then the code that builds on it. FindBlockType is held
 * against hand-picked rows and against the tests' own tables, and gives null for a code without an
 * entry, where BlockType gives a plain fallback. From there the tests follow the table into
 * CBlock::SetMeshFromType, which writes its results into the block, and
 * CBlockField::GetMeshAndRotation, which hands them back through its arguments. The last test
 * covers a new block's defaults and the materials derived from its colour and state.
 */
#include "game/block.h"
#include "game/blockfield.h"
#include "game/blocktypes.h"
#include "unit/models/block_types.h"

#include <gtest/gtest.h>

#include <numbers>
#include <set>
#include <string>

namespace
{

// A quarter turn in radians. Expected angles are written as multiples of it, so 3 * Q is 270
// degrees and -Q / 2 is -45.
constexpr float Q = std::numbers::pi_v<float> / 2;

TEST(BlockTypes, EveryCodeHasAModelAndNothingBeyond)
{
    for (int code = 0; code < BLOCK_TYPE_COUNT; code++)
    {
        const SBlockType* t = FindBlockType(code);
        // An ASSERT, because the next lines read through t; a null ends the test here instead of
        // crashing it.
        ASSERT_NE(t, nullptr) << code;
        EXPECT_GE(t->meshId, 0) << code;
        EXPECT_LT(t->meshId, BLOCK_MESH_COUNT) << code;
    }
    EXPECT_EQ(FindBlockType(312), nullptr);
    EXPECT_EQ(FindBlockType(-1), nullptr);
    EXPECT_EQ(FindBlockType(0xFFFF), nullptr);
}

TEST(BlockTypes, SampleRows)
{
    struct SCase
    {
        // The extents are halves: a block of one cell, 12 wide and 6 high, has hw 6 and hh 3, so
        // type 165 with 18 and 9 covers three columns and three rows.
        int code, mesh;
        float yaw, pitch, roll;
        float hw, hh, hd;
    };
    const SCase cases[] = {
        {0, 0, 0, 0, 0, 6, 3, 3},          {15, 15, 0, 0, 0, 6, 3, 3},
        {18, 1, 2 * Q, 0, 2 * Q, 6, 3, 3}, {36, 1, 0, -Q, 0, 6, 3, 3},
        {48, 16, 0, 0, 0, 6, 3, 3},        {63, 22, 0, 0, 0, 6, 3, 3},
        {73, 28, 0, -Q, 0, 6, 3, 12},      {84, 34, 2 * Q, -Q, 0, 6, 3, 3},
        {91, 37, 0, 0, 3 * Q, 6, 6, 6},    {137, 43, -Q, 0, Q, 6, 12, 9},
        {164, 68, 0, -Q, 0, 6, 6, 3},      {165, 69, 0, 0, 0, 18, 9, 3},
        {215, 79, -Q, 2 * Q, -Q, 6, 6, 6}, {234, 81, -Q, 0, Q, 6, 6, 6},
        {295, 91, 0, 0, -Q / 2, 6, 6, 6},  {310, 98, -Q, 0, Q, 6, 12, 12},
        {311, 99, 0, 0, 0, 6, 3, 3},
    };
    for (const SCase& c : cases)
    {
        const SBlockType* t = FindBlockType(c.code);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->meshId, c.mesh) << c.code;
        EXPECT_FLOAT_EQ(t->yaw, c.yaw) << c.code;
        EXPECT_FLOAT_EQ(t->pitch, c.pitch) << c.code;
        EXPECT_FLOAT_EQ(t->roll, c.roll) << c.code;
        // The extents are small whole numbers, which a float holds exactly, so they are compared
        // without the tolerance the angles get.
        EXPECT_EQ(t->halfWidth, c.hw) << c.code;
        EXPECT_EQ(t->halfHeight, c.hh) << c.code;
        EXPECT_EQ(t->halfDepth, c.hd) << c.code;
    }
}

// Every column of every type against the tests' own table.
TEST(BlockTypes, EveryTypeAgreesWithTheOracle)
{
    for (const SBlockTypeRow& o : kBlockTypes)
    {
        SCOPED_TRACE(o.type);
        const SBlockType* t = FindBlockType(o.type);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->meshId, o.mesh);
        EXPECT_EQ(t->halfWidth, o.hx);
        EXPECT_EQ(t->halfHeight, o.hy);
        EXPECT_EQ(t->halfDepth, o.hz);
        // The oracle keeps its angles in quarter turns: a 2 there must come out as pi here.
        EXPECT_FLOAT_EQ(t->yaw, o.yaw * Q);
        EXPECT_FLOAT_EQ(t->pitch, o.pitch * Q);
        EXPECT_FLOAT_EQ(t->roll, o.roll * Q);
        EXPECT_EQ(t->subsets, o.subsets);

        // A type without a row in kBlockKinds is expected to be plain: 1 hit point, 100 points and
        // no behaviour name. A matching row replaces this default as a whole.
        SBlockKindRow kind{o.type, 1, 100, ""};
        for (const SBlockKindRow& k : kBlockKinds)
            if (k.type == o.type)
                kind = k;
        // As a std::string the name is compared by its characters with the literals below.
        const std::string b = kind.behaviour;
        EXPECT_EQ(t->hitPoints, kind.hitPoints);
        EXPECT_EQ(t->points, kind.points);
        EXPECT_EQ(t->Spins(), b == "spinning");
        EXPECT_EQ(t->Bobs(), b == "bobbing");
        // A hit lamp answers yes to both questions, a plain lamp only to this one.
        EXPECT_EQ(t->IsLamp(), b == "lamp" || b == "hit lamp");
        EXPECT_EQ(t->IsHitLamp(), b == "hit lamp");
        EXPECT_EQ(t->IsBlast(), b == "blast");
        EXPECT_EQ(t->IsIndestructible(), b == "indestructible");
        // The sign carries the direction, -1 for left and 1 for right, and 0 means the block is no
        // pusher. RamStep below follows the same rule.
        EXPECT_EQ(t->PushStep(), b == "pusher left" ? -1 : b == "pusher right" ? 1 : 0);
        EXPECT_EQ(t->IsPusher(), t->PushStep() != 0);
        EXPECT_EQ(t->IsSinking(), b == "sinking");
        EXPECT_EQ(t->RamStep(), b == "ram left" ? -1 : b == "ram right" ? 1 : 0);
        EXPECT_EQ(t->IsRam(), t->RamStep() != 0);
        EXPECT_EQ(t->IsGenerator(), b == "generator");
        EXPECT_EQ(t->IsCrate(), b == "crate");
        EXPECT_EQ(t->IsOptional(), b == "indestructible" || b == "generator");
    }
}

TEST(BlockTypes, WhatFollowsFromTheBehaviour)
{
    // The lamps' glow textures; pushers, rams and generators keep their hit points hidden; the
    // optional blocks, pushers and rams keep their subsets when hit.
    EXPECT_EQ(BlockType(58).GlowTexture(), 1);
    EXPECT_EQ(BlockType(66).GlowTexture(), 2);
    // Of the codes tested here these hide 50 hit points, those in the next loop 2.
    for (int code : {80, 81, 83, 84, 164})
        EXPECT_EQ(BlockType(code).HiddenHitPoints(), 50) << code;
    for (int code : {0, 6, 59, 66, 61})
        EXPECT_EQ(BlockType(code).HiddenHitPoints(), 2) << code;
    // A block that does not wear down keeps its subsets when hit. Type 63 belongs here although it
    // is not among the codes checked for 50 hidden hit points.
    for (int code : {63, 164, 80, 81, 83, 84})
        EXPECT_FALSE(BlockType(code).WearsDown()) << code;
    for (int code : {0, 6, 59, 66, 61, 82, 237})
        EXPECT_TRUE(BlockType(code).WearsDown()) << code;
    // A code without an entry is plain, without a model.
    EXPECT_EQ(BlockType(312).meshId, -1);
    // The fallback has mesh -1, plain behaviour and 1 hit point, so a caller can read its fields
    // without a null check but must still expect a mesh id of -1.
    EXPECT_EQ(BlockType(-1).behaviour, BLOCK_PLAIN);
    EXPECT_EQ(BlockType(0xFFFF).hitPoints, 1);
}

// File numbers are not mesh ids: blocks and panels are numbered separately, each going on where
// its last run stopped. Id 25 is block_26, ids 26 to 31 are panels 1 to 6, and id 32 goes on with
// block_27. The rows sit mostly at the ends of such runs, where a slip by one would show.
TEST(BlockTypes, ModelFileNames)
{
    const std::pair<int, const char*> names[] = {
        {0, "block_1.x"},   {25, "block_26.x"}, {26, "panel_1.x"},  {31, "panel_6.x"},
        {32, "block_27.x"}, {34, "block_29.x"}, {35, "panel_7.x"},  {56, "panel_28.x"},
        {57, "block_30.x"}, {60, "block_33.x"}, {61, "panel_29.x"}, {81, "panel_49.x"},
        {82, "block_34.x"}, {83, "box.x"},      {84, "panel_50.x"}, {98, "panel_64.x"},
        {99, "block_35.x"},
    };
    for (const auto& [id, name] : names)
        EXPECT_EQ(BlockMeshFileName(id), std::string("graphics\\models\\blocks\\") + name) << id;
    // The set drops duplicates, so its size reaches the mesh count only if no two ids share a file
    // name.
    std::set<std::string> all;
    for (int id = 0; id < BLOCK_MESH_COUNT; id++)
        all.insert(BlockMeshFileName(id));
    EXPECT_EQ(all.size(), size_t(BLOCK_MESH_COUNT));
    EXPECT_EQ(BlockMeshFileName(100), "");
}

// The subset count depends on the block's own hit points as well as on its type, so both must be
// set before SetMeshFromType is called.
TEST(BlockTypes, SetMeshFromType)
{
    struct SCase
    {
        int type, hitPoints, mesh, subsets;
    };
    const SCase cases[] = {
        {0, 1, 0, 1},                                    // one subset per hit point
        {6, 2, 6, 2},    {59, 3, 19, 3}, {15, 1, 15, 2}, // type 15 always two
        {63, 50, 22, 1},                                 // type 63 always one
        {164, 1, 68, 1},                                 // the reader raises it later
    };
    for (const SCase& c : cases)
    {
        CBlock b;
        b.type = c.type;
        b.hitPoints = c.hitPoints;
        b.yaw = b.pitch = b.roll = 1;
        b.SetMeshFromType();
        EXPECT_EQ(b.meshId, c.mesh) << c.type;
        EXPECT_EQ(b.subsetCount, c.subsets) << c.type;
    }

    CBlock unknown;
    unknown.type = 312;
    // The angles start at 1 to show that an unknown type sets them to 0 rather than leaving them
    // alone.
    unknown.yaw = unknown.pitch = unknown.roll = 1;
    unknown.SetMeshFromType();
    EXPECT_EQ(unknown.meshId, -1);
    EXPECT_EQ(unknown.yaw + unknown.pitch + unknown.roll, 0);
}

// The view asks for a mesh and a rotation without setting up the block: mesh id, subset count and
// angles stay as they were in b.
TEST(BlockTypes, EditorView)
{
    CBlockField field;
    CBlock b;
    b.type = 59;
    b.hitPoints = 3;
    INT subsets = 1;
    D3DXMATRIX m, expected;
    EXPECT_EQ(field.GetMeshAndRotation(&b, &subsets, &m, 0.1f), 19);
    // Type 59 with 3 hit points gets 1 subset here, where SetMeshFromType would give it 3. Type 15
    // still gets its 2, as checked below.
    EXPECT_EQ(subsets, 1);
    EXPECT_EQ(b.meshId, -1); // nothing stored
    EXPECT_EQ(b.subsetCount, 0);

    b.type = 18;
    EXPECT_EQ(field.GetMeshAndRotation(&b, &subsets, &m, 0.1f), 1);
    D3DXMatrixRotationYawPitchRoll(&expected, 2 * Q, 0, 2 * Q);
    EXPECT_EQ(m, expected);
    // The type's yaw of 2 * Q went into the matrix only.
    EXPECT_EQ(b.yaw, 0);

    b.type = 15;
    field.GetMeshAndRotation(&b, &subsets, &m, 0.1f);
    EXPECT_EQ(subsets, 2);

    b.type = 14;
    // The spin angle is kept in the block between calls. Two steps of 0.1 bring it to 1, a rate of
    // 5 radians per second from a start at 0, and it enters the matrix as pitch.
    field.GetMeshAndRotation(&b, &subsets, &m, 0.1f);
    field.GetMeshAndRotation(&b, &subsets, &m, 0.1f);
    EXPECT_FLOAT_EQ(b.spinAngle, 1);
    D3DXMatrixRotationYawPitchRoll(&expected, 0, b.spinAngle, 0);
    EXPECT_EQ(m, expected);

    b.type = 400;
    EXPECT_EQ(field.GetMeshAndRotation(&b, &subsets, &m, 0.1f), -1);
    field.Release();
}

TEST(Block, NewBlockAndMaterials)
{
    CBlock b;
    EXPECT_EQ(b.hitPoints, 1);
    EXPECT_EQ(b.meshId, -1);
    EXPECT_EQ(b.bonus, -1);
    EXPECT_EQ(b.colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(b.removalTimer, 0.2f);
    EXPECT_FLOAT_EQ(b.generatorInterval, 3.5f);
    EXPECT_FLOAT_EQ(b.colorMaterial.Specular.r, 0.15f);
    EXPECT_FLOAT_EQ(b.colorMaterial.Diffuse.a, 1);
    EXPECT_FLOAT_EQ(b.greyMaterial.Diffuse.r, 0x11 / 255.0f);
    EXPECT_FLOAT_EQ(b.blueMaterial.Diffuse.b, 1);
    EXPECT_FLOAT_EQ(b.blueMaterial.Diffuse.r, 0);

    // The colour is packed as alpha, red, green, blue, and each byte is divided by 255 for the
    // material: alpha 0x80 gives 128 / 255, red 0xFF gives 1, green 0x80 gives 128 / 255 and blue
    // gives 0.
    b.SetColor(0x80FF8000);
    EXPECT_EQ(b.colour, 0x80FF8000u);
    EXPECT_FLOAT_EQ(b.colorMaterial.Diffuse.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(b.colorMaterial.Ambient.a, 128 / 255.0f);

    // The state material is rebuilt only on this call: red for a new block's state, green for
    // state 1. Changing state must be followed by another call.
    b.UpdateStateMaterial();
    EXPECT_EQ(b.stateMaterial.Diffuse.r, 1);
    EXPECT_EQ(b.stateMaterial.Diffuse.g, 0);
    b.state = 1;
    b.UpdateStateMaterial();
    EXPECT_EQ(b.stateMaterial.Diffuse.r, 0);
    EXPECT_EQ(b.stateMaterial.Diffuse.g, 1);
}

} // namespace
