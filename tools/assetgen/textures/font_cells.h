// The cells of the bitmap font picture "font.png", shared by its generator and the previews.
#pragma once

#include <vector>

namespace assetgen
{

struct FontCell
{
    unsigned char code; // cp1251 byte drawn in the cell (capitals; small letters share them)
    int x, y, w;        // every cell is 36 pixels high
};

std::vector<FontCell> FontCells();

} // namespace assetgen
