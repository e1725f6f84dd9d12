// One block of a level: its place in the grid, size, look and state.
#pragma once

#include "game/blocktypes.h"
#include "platform/d3d9/d3d9types.h"
#include "platform/d3dx9/d3dx9math.h"

// Where the block field's cell lookup keeps a block: the box and depth it was filed with and the
// buckets that hold it.
struct SBlockFiling
{
    float x = 0, y = 0, z = 0, halfWidth = 0, halfHeight = 0;
    short column0 = 0, column1 = -1, row0 = 0, row1 = -1; // empty while not filed
};

class CBlock
{
public:
    CBlock();

    // Stores the colour and builds the colour material from it.
    void SetColor(D3DCOLOR colour);
    void UpdateColorMaterial(D3DCOLOR colour);
    // Red while the on/off state is clear, green while it is set.
    void UpdateStateMaterial();
    // The facts of its type code.
    const SBlockType& Type() const { return BlockType(type); }
    // Mesh id, rotation and subset count from the type code, as the game draws it.
    void SetMeshFromType();
    // The four materials of the parachute crate.
    void BuildCrateMaterials();
    // A hit switches a ram: on, or off again; true when it is on now.
    bool SwitchOnOff();

    // Cells covered along x, y and z (at least 1 each).
    int CellColumns() const;
    int CellRows() const;
    int CellLayers() const;
    // Larger than one cell in any direction.
    bool IsLarge() const;
    // Edges of its box along x and y (it extends right and down from its anchor cell).
    float LeftEdge() const { return position.x - 6; }
    float RightEdge() const { return position.x + 2 * halfWidth - 6; }
    float TopEdge() const { return position.y + 3; }
    float BottomEdge() const { return position.y - 2 * halfHeight + 3; }

    D3DXVECTOR3 position{0, 0, 0}; // centre of the anchor cell
    float halfWidth = 6, halfHeight = 3, halfDepth = 3;
    D3DMATERIAL9 colorMaterial{};
    D3DMATERIAL9 stateMaterial{};
    float column = 0, row = 0, layer = 0; // anchor cell, whole numbers
    D3DXVECTOR3 direction{0, 0, 0};
    D3DXVECTOR3 popOffset{0, 0, 0};
    float yaw = 0, pitch = 0, roll = 0;
    float pistonOffset = 0;
    BYTE moving = 0;
    INT water = 0;
    INT secondAtlas = 0;
    D3DMATERIAL9 whiteMaterial{}, blueMaterial{}, redMaterial{}, greyMaterial{}; // crate
    float generatorTimer = 0, generatorInterval = 3.5f;
    BYTE generatorClear = 1;
    INT type = 0;
    INT meshId = -1; // stays -1 for a type without an entry
    INT subsetCount = 0;
    BYTE state = 0;
    float throbScale = 1;
    float slideOffset = 0;
    float sinkOffset = 0;
    INT cellsMoved = 0;
    BYTE occupiesGrid = 1;
    D3DCOLOR colour = 0xFFFFFFFF;
    D3DCOLOR savedColour = 0;
    INT textureWord = 0;
    INT bonus = -1; // EBonusKind 0..28, -1 none
    float fallSpeed = 12, fallDistance = 0;
    float spinAngle = 0, animationSpeed = 5, bobOffset = 0, pulseScale = 1;
    float removalTimer = 0.2f;
    BYTE throbbing = 0;
    INT hitPoints = 1;
    float visible = 1;
    INT textureColumn = 0, textureRow = 0;
    float swingAngle = 0, swingDirection = 1, parachuteAlpha = 0;
    float hopDelayTimer = 3, hopDelay = 3;
    INT hopCount = 0;
    INT bouncesLeft = 0; // -1 waiting, -2 waiting for landing
    float hopHeight = 0;
    D3DXVECTOR3 hopDirection{0, 0, 0};

    // Place in the block list (it only grows along the list) and in the cell lookup.
    INT listOrder = 0;
    SBlockFiling filing;
};
