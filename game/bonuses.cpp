#include "game/bonuses.h"

#include "engine/pending.h"

CBonuses::CBonuses() : list(new CPtrList) {}

CBonuses::~CBonuses()
{
    list->DeleteAll();
    delete list;
}

bool CBonuses::Clear()
{
    Pending("CBonuses::Clear");
    return true;
}

void CBonuses::Drop(IDirect3DDevice9*, float, float, float, int kind, bool)
{
    if (kind >= 0)
        Pending("CBonuses::Drop");
}
