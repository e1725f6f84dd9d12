// contact_sheet.png beside the game folder: every texture of the data set scaled down and
// labelled, over a checkerboard where the colour key makes texels transparent.
#include "common/draw.h"
#include "common/image.h"
#include "common/text.h"
#include "registry.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace assetgen;
namespace fs = std::filesystem;

namespace
{

// Compares a lower-cased copy of the extension, so "A.PNG" is listed just like "a.png".
bool IsPicture(const fs::path& p)
{
    std::string e = p.extension().string();
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return std::tolower(c); });
    return e == ".png" || e == ".jpg" || e == ".jpeg";
}

// Paths come back relative to the game folder, so they serve both to reopen the file and as its
// label. They are sorted because directory iteration has no fixed order, and the cells would
// otherwise move between runs.
std::vector<fs::path> Pictures(const fs::path& game)
{
    std::vector<fs::path> out;
    for (const char* root :
         {"graphics", "LevelPack_1", "LevelPack_2", "LevelPack_3", "LevelPack_4", "fsdata"})
    {
        fs::path dir = game / root;
        // A missing root is skipped here, since the recursive iterator would throw on it.
        if (!fs::is_directory(dir))
            continue;
        for (auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file() && IsPicture(e.path()))
                out.push_back(fs::relative(e.path(), game));
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

ASSETGEN_FINAL_STEP("contact_sheet")
{
    const std::vector<fs::path> files = Pictures(ctx.out);
    const int cellW = 200, cellH = 170, thumbW = 184, thumbH = 138, cols = 10;
    // Rounds up to whole rows: 21 files give (21 + 9) / 10 = 3. The minimum of one row keeps a
    // valid sheet when there are no files.
    const int rows = std::max(1, int((files.size() + cols - 1) / cols));
    Image sheet(cols * cellW, rows * cellH + 40, {0.12f, 0.13f, 0.16f, 1});
    TextFace face("Liberation Sans");
    face.SetPixelSize(22);
    face.Draw(sheet,
              Utf8ToU32("Quorvex 2 free data set: " + std::to_string(files.size()) +
                        " textures (checkerboard = transparent or colour-keyed)"),
              10, 28, {1, 1, 1, 1});
    face.SetPixelSize(11);
    for (size_t i = 0; i < files.size(); ++i)
    {
        int cx = int(i % cols) * cellW, cy = 40 + int(i / cols) * cellH;
        Image pic;
        // An unreadable picture leaves its cell blank. The heading still counts it, and the later
        // pictures keep their places.
        if (!ReadImage(ctx.out / files[i], pic))
            continue;
        bool png = files[i].extension() == ".png";
        for (auto& p : pic.px)
            if (png && p.a > 0.999f && p.r == 0 && p.g == 0 && p.b == 0)
                p.a = 0; // what the texture loader's colour key removes
        // The smaller ratio keeps the proportions. A 368 x 138 picture gets k = 0.5 and becomes
        // 184 x 69, while one smaller than the thumbnail area is enlarged.
        float k = std::min(float(thumbW) / pic.width, float(thumbH) / pic.height);
        int w = std::max(1, int(pic.width * k)), h = std::max(1, int(pic.height * k));
        int x0 = cx + (cellW - w) / 2, y0 = cy + 4 + (thumbH - h) / 2;
        // The checkerboard has to be laid before the picture is blitted, so that it shows through
        // the transparent texels.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sheet.At(x0 + x, y0 + y) = ((x / 8 + y / 8) % 2) ? Rgba{0.55f, 0.55f, 0.58f, 1}
                                                                 : Rgba{0.4f, 0.4f, 0.43f, 1};
        BlitScaled(sheet, pic, x0, y0, w, h);
        std::string label = files[i].generic_string();
        const std::string prefix = "graphics/textures/";
        if (label.rfind(prefix, 0) == 0)
            label = label.substr(prefix.size());
        // "LevelPack_1/levels/levels_1.jpg" has its digit at index 10 and the file name from index
        // 19, which gives "set 1: levels_1.jpg".
        if (label.rfind("LevelPack_", 0) == 0 && label.size() > 19)
            label = "set " + label.substr(10, 1) + ": " + label.substr(19);
        label += " " + std::to_string(pic.width) + "x" + std::to_string(pic.height);
        std::u32string text = Utf8ToU32(label);
        float tw = face.Width(text);
        // A label wider than its cell starts 2 pixels in instead of left of the cell, and runs on
        // to the right.
        face.Draw(sheet, text, cx + std::max(2.0f, (cellW - tw) * 0.5f), float(cy + thumbH + 20),
                  {0.9f, 0.92f, 1, 1});
    }
    WritePng(ctx.out.parent_path() / "contact_sheet.png", sheet);
}
