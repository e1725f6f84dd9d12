// What moving blocks do when a ball or a shot sets them going.
#include "engine/pending.h"
#include "game/blockfield.h"

void CBlockField::StartSliding(CBlock*)
{
    Pending("CBlockField::StartSliding");
}

int CBlockField::CollideMovingBlock(CBlock*, bool)
{
    Pending("CBlockField::CollideMovingBlock");
    return 0;
}
