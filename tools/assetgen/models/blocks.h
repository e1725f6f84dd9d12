// Block and panel models, mesh ids 0..99 in the game's load order.
#pragma once

#include "models/mesh.h"

#include <string>

namespace mdl
{
extern const char* const kBlockFolder;
std::string BlockFileName(int id);
Mesh BuildBlock(int id);
} // namespace mdl
