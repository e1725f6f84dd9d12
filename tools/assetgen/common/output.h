// Where generated files go, and the list of written textures for the contact sheet.
#pragma once

#include "common/image.h"
#include "registry.h"

#include <string>

namespace assetgen
{

// Writes a PNG texture below the game folder with the colour key applied.
void SaveKeyedPng(const Context& ctx, const std::string& relative, Image img);
// Writes a PNG without changing its texels (pictures that are never keyed).
void SavePng(const Context& ctx, const std::string& relative, const Image& img);
void SaveJpeg(const Context& ctx, const std::string& relative, const Image& img, int quality = 90);

} // namespace assetgen
