#include "game/block.h"
#include "game/blockfield.h"
#include "game/blocktypes.h"

#include <gtest/gtest.h>

#include <numbers>
#include <set>

namespace
{

constexpr float Q = std::numbers::pi_v<float> / 2;

TEST(BlockTypes, EveryCodeHasAModelAndNothingBeyond)
{
    for (int code = 0; code < BLOCK_TYPE_COUNT; code++)
    {
        const SBlockType* t = FindBlockType(code);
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
        EXPECT_EQ(t->halfWidth, c.hw) << c.code;
        EXPECT_EQ(t->halfHeight, c.hh) << c.code;
        EXPECT_EQ(t->halfDepth, c.hd) << c.code;
    }
}

// The level reader's own size list, kept apart from the type table: both must agree.
TEST(BlockTypes, SizesAgreeWithTheReadersList)
{
    struct SRange
    {
        int first, last;
        float hw, hh, hd;
    };
    const SRange sizes[] = {
        {71, 71, 6, 3, 6},     {72, 72, 6, 3, 9},     {73, 73, 6, 3, 12},    {74, 74, 12, 3, 3},
        {75, 75, 6, 6, 3},     {76, 76, 12, 6, 3},    {77, 77, 12, 9, 3},    {78, 78, 12, 3, 6},
        {79, 79, 12, 3, 9},    {85, 94, 6, 6, 6},     {95, 98, 12, 3, 9},    {99, 102, 6, 3, 12},
        {103, 105, 6, 3, 9},   {106, 109, 12, 3, 6},  {110, 117, 12, 6, 3},  {120, 121, 6, 6, 3},
        {134, 137, 6, 12, 9},  {142, 142, 6, 12, 9},  {138, 141, 6, 6, 6},   {143, 151, 6, 6, 6},
        {152, 153, 6, 6, 3},   {158, 159, 6, 6, 3},   {164, 164, 6, 6, 3},   {154, 155, 6, 3, 6},
        {160, 161, 6, 3, 6},   {156, 157, 6, 6, 6},   {162, 163, 6, 6, 6},   {165, 165, 18, 9, 3},
        {166, 166, 18, 3, 9},  {167, 167, 12, 12, 3}, {168, 168, 12, 3, 12}, {169, 170, 12, 3, 6},
        {171, 174, 12, 6, 3},  {175, 178, 12, 3, 6},  {179, 182, 12, 3, 3},  {183, 184, 6, 3, 6},
        {185, 188, 6, 12, 6},  {189, 189, 6, 6, 9},   {190, 190, 6, 12, 3},  {192, 192, 6, 12, 3},
        {191, 191, 12, 3, 3},  {193, 193, 6, 3, 12},  {194, 198, 6, 3, 6},   {199, 199, 6, 6, 3},
        {300, 308, 6, 6, 3},   {200, 234, 6, 6, 6},   {237, 299, 6, 6, 6},   {309, 309, 12, 3, 12},
        {310, 310, 6, 12, 12},
    };
    for (int code = 0; code < BLOCK_TYPE_COUNT; code++)
    {
        float hw = 6, hh = 3, hd = 3;
        for (const SRange& r : sizes)
            if (code >= r.first && code <= r.last)
            {
                hw = r.hw;
                hh = r.hh;
                hd = r.hd;
            }
        const SBlockType* t = FindBlockType(code);
        EXPECT_EQ(t->halfWidth, hw) << code;
        EXPECT_EQ(t->halfHeight, hh) << code;
        EXPECT_EQ(t->halfDepth, hd) << code;
    }
}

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
    std::set<std::string> all;
    for (int id = 0; id < BLOCK_MESH_COUNT; id++)
        all.insert(BlockMeshFileName(id));
    EXPECT_EQ(all.size(), size_t(BLOCK_MESH_COUNT));
    EXPECT_EQ(BlockMeshFileName(100), "");
}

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
    unknown.yaw = unknown.pitch = unknown.roll = 1;
    unknown.SetMeshFromType();
    EXPECT_EQ(unknown.meshId, -1);
    EXPECT_EQ(unknown.yaw + unknown.pitch + unknown.roll, 0);
}

TEST(BlockTypes, EditorView)
{
    CBlockField field;
    CBlock b;
    b.type = 59;
    b.hitPoints = 3;
    INT subsets = 1;
    D3DXMATRIX m, expected;
    EXPECT_EQ(field.GetMeshAndRotation(&b, &subsets, &m, 0.1f), 19);
    EXPECT_EQ(subsets, 1);
    EXPECT_EQ(b.meshId, -1); // nothing stored
    EXPECT_EQ(b.subsetCount, 0);

    b.type = 18;
    EXPECT_EQ(field.GetMeshAndRotation(&b, &subsets, &m, 0.1f), 1);
    D3DXMatrixRotationYawPitchRoll(&expected, 2 * Q, 0, 2 * Q);
    EXPECT_EQ(m, expected);
    EXPECT_EQ(b.yaw, 0);

    b.type = 15;
    field.GetMeshAndRotation(&b, &subsets, &m, 0.1f);
    EXPECT_EQ(subsets, 2);

    b.type = 14;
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

    b.SetColor(0x80FF8000);
    EXPECT_EQ(b.colour, 0x80FF8000u);
    EXPECT_FLOAT_EQ(b.colorMaterial.Diffuse.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(b.colorMaterial.Ambient.a, 128 / 255.0f);

    b.UpdateStateMaterial();
    EXPECT_EQ(b.stateMaterial.Diffuse.r, 1);
    EXPECT_EQ(b.stateMaterial.Diffuse.g, 0);
    b.state = 1;
    b.UpdateStateMaterial();
    EXPECT_EQ(b.stateMaterial.Diffuse.r, 0);
    EXPECT_EQ(b.stateMaterial.Diffuse.g, 1);
}

} // namespace
