// Mixers, the flying enemies. Until they are built only the records and the list exist.
#pragma once

#include "engine/ptrlist.h"
#include "game/collision.h"

// One mixer; it begins like a sphere (position and radius).
struct SMixer : SSphere
{
    int type;
};

class CMixers
{
public:
    CMixers();
    ~CMixers();

    // Every mixer freed, the kill counter 0. Declared until the mixers are built.
    void Clear();

    CPtrList* list; // of SMixer
};

extern CMixers g_mixers;
extern CMixers g_helpMixers;
