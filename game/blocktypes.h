// Block type codes 0..311: the model, turn and size of every type.
#pragma once

#include <string>

constexpr int BLOCK_TYPE_COUNT = 312;
constexpr int BLOCK_MESH_COUNT = 100;

struct SBlockType
{
    int meshId;
    float yaw, pitch, roll; // radians
    float halfWidth, halfHeight, halfDepth;
};

// The entry of a type code, or null when the code has none (below 0, above 311).
const SBlockType* FindBlockType(int code);

// Model file of a block mesh id, as the mesh list loads it ("graphics\models\blocks\...").
std::string BlockMeshFileName(int meshId);
