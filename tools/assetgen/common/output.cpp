/*
 * Joins relative paths to ctx.out and hands images to the writers; SaveKeyedPng takes its image by
 * value, so keying leaves the caller's pixels unchanged.
 */
#include "common/output.h"

namespace assetgen
{

void SaveKeyedPng(const Context& ctx, const std::string& relative, Image img)
{
    ApplyColorKey(img);
    WritePng(ctx.out / relative, img);
}

void SavePng(const Context& ctx, const std::string& relative, const Image& img)
{
    WritePng(ctx.out / relative, img);
}

void SaveJpeg(const Context& ctx, const std::string& relative, const Image& img, int quality)
{
    WriteJpeg(ctx.out / relative, img, quality);
}

} // namespace assetgen
