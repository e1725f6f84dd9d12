// Falling bonuses. Until the bonus manager is built only the records, the list and the model
// list exist.
#pragma once

#include "engine/meshlist.h"
#include "engine/ptrlist.h"

// Model of the shadow blob in the bonus models.
static constexpr int BONUS_MODEL_SHADOW = 20;

class CBonus
{
public:
    float x, y, z;
    int kind;
    float shadowValue; // 0.4..0.65
    float appearScale; // overall size factor
};

class CBonuses
{
public:
    CBonuses();
    ~CBonuses();

    CPtrList* list; // of CBonus
    CMeshList meshes;
};

extern CBonuses g_bonuses;
extern CBonuses g_helpBonuses;
