#include "game/balls.h"

#include <cstring>

CBalls::CBalls()
{
    std::memset(&material, 0, sizeof(material));
    crBallTime = hexagonTime = wobblePulse = 0.0f;
    wobblePulseDirection = 1.0f;
    list = new CPtrList;
    count = 0;
    modeFlags = 1;
}

CBalls::~CBalls()
{
    list->DeleteAll();
    delete list;
}
