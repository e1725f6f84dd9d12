// The level editor's state. Its block part is the cursor block: the block that Enter places.
#pragma once

#include "game/block.h"
#include "platform/win32/files.h"

constexpr int EDITOR_BONUS_KINDS = 29;
// Bonus values on the editor's blocks: -1 none, 0..28 dealt over the level when it is saved,
// 29..57 placed on that very block (its kind + 29).
constexpr int EDITOR_LOCAL_BONUS = 29;
constexpr int EDITOR_MAX_BLOCKS = 1500;
// The field size the editor's keys keep.
constexpr int EDITOR_FIELD_MIN = 10;
constexpr int EDITOR_FIELD_MAX = 20;

class CEditor : public CBlock
{
public:
    CEditor();

    // The cursor's material; true.
    bool Init();
    // The edited level's blocks freed; true.
    bool Release();
    // The cursor's colour material: diffuse and ambient the colour, no specular, no power.
    void UpdateCursorMaterial(D3DCOLOR colour);
    // After a change of the field size: the arena's bounds, the cursor back at cell (0, 0, 0) and
    // white, every block at the place of its cell.
    void ApplyFieldSize();
    // Adds every block's bonus to the counts and gives the sum; the callers zero the counts.
    int CountBonuses();
    // Deals the level-wide bonuses evenly over the blocks that can take one (saving does).
    void DistributeBonuses();
    void RemoveAllBonuses();
    void RemoveLocalBonuses();
    void RemoveSelectedLocalBonuses();
    // Hidden (alpha 0, meaning 0x40) or transparent blocks in the free cells below every block.
    void FillBelowBlocks(int alpha);
    void DestroyTransparentBlocks();
    // The edited level as a level file of the folder: the current file, or the first free
    // "level_%i.bbl" when there is none. False with a message when it cannot be written.
    bool SaveLevel(const char* folder);
    // The file at the current index of the folder's listing; false, with an empty field, when
    // there is none or it cannot be read.
    bool LoadLevel(const char* folder);
    // Enter: every block in the cursor's box goes; when there is none the cursor's block is placed.
    void PlaceOrRemoveBlock();
    void HandleKeys();
    // A 10 x 10 x 10 field with a white cursor, the current file loaded unless kept empty (then
    // there is no current file).
    void NewLevel(bool keepEmpty);
    // One frame of the editor state: its keys, the level and the cursor, the overlay.
    void Frame(float dt);

    // The current file's name, the no-file marker when there is none.
    const char* CurrentName() const { return findData.cFileName; }
    bool HasCurrentFile() const;

    // The level field size of the whole game: the level in play or being edited, in cells.
    // Zero until the first level is loaded or the editor starts a new one.
    INT fieldHeight = 0; // rows
    INT fieldWidth = 0;  // columns
    INT fieldDepth = 0;  // layers
    INT blockCount = 0;  // of the edited level, at most 1500 by the editor's own hand
    INT fileIndex = 0;   // of the current file in the folder's listing
    INT fileCount = 0;   // "*.bbl" files of the current level set
    WIN32_FIND_DATAA findData{};
    INT bonusCounts[EDITOR_BONUS_KINDS] = {}; // level-wide and local together
    INT selectedKind = 0;
    INT bonusSum = 0;
};

extern CEditor g_editor;

// What the editor shows when there is no current file (the high-score table's default name).
const char* EditorNoFileMarker();
// The folder of the current level set of the game; empty when the set index is out of range.
const char* EditorFolder();
