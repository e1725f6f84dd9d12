#include "game/mixers.h"

#include "engine/pending.h"

CMixers::CMixers() : list(new CPtrList) {}

CMixers::~CMixers()
{
    list->DeleteAll();
    delete list;
}

void CMixers::Clear()
{
    Pending("CMixers::Clear");
}
