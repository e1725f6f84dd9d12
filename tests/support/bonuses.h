// The bonuses a manager holds, as tests count and find them.
#pragma once

#include "game/bonuses.h"

namespace qv::test
{

inline int BonusCount(const CBonuses& bonuses = g_bonuses)
{
    int n = 0;
    for (const SPtrListNode* node = bonuses.list ? bonuses.list->head : nullptr; node;
         node = node->next)
        ++n;
    return n;
}

// The bonus added last; null when there is none.
inline CBonus* LastBonus(const CBonuses& bonuses = g_bonuses)
{
    return bonuses.list && bonuses.list->tail ? static_cast<CBonus*>(bonuses.list->tail->item)
                                              : nullptr;
}

} // namespace qv::test
