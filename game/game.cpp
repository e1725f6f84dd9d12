#include "game/game.h"

// Declared until the level flow is built.
void CGame::Update(float, int) {}
