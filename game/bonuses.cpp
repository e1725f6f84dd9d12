#include "game/bonuses.h"

CBonuses::CBonuses() : list(new CPtrList) {}

CBonuses::~CBonuses()
{
    list->DeleteAll();
    delete list;
}
