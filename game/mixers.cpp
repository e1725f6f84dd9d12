#include "game/mixers.h"

CMixers::CMixers() : list(new CPtrList) {}

CMixers::~CMixers()
{
    list->DeleteAll();
    delete list;
}
