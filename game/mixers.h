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

    CPtrList* list; // of SMixer
};

extern CMixers g_mixers;
extern CMixers g_helpMixers;
