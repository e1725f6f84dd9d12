/*
 * Checks the media search, which tries a name as given, in whatever case, and then its last part
 * in the current folder. A hit keeps the spelling asked for: "C:\art\BALL.JPG" finds ball.jpg and
 * returns "BALL.JPG". A miss returns the whole name with E_FAIL.
 */
#include "platform/dxut/dxut.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

TEST(MediaSearch, TriesTheNameThenItsLastPart)
{
    CTempDir dir;
    dir.Write("graphics/models/scene/shadow.x", "xof");
    dir.Write("ball.jpg", "jpg");
    char path[MAX_PATH];
    struct
    {
        const char* name;
        HRESULT result;
        const char* found;
    } cases[] = {
        {"graphics\\models\\scene\\shadow.x", S_OK, "graphics\\models\\scene\\shadow.x"},
        {"Graphics\\Models\\Scene\\SHADOW.x", S_OK, "Graphics\\Models\\Scene\\SHADOW.x"},
        {"textures\\ball.jpg", S_OK, "ball.jpg"},
        {"C:\\art\\BALL.JPG", S_OK, "BALL.JPG"},
        {"graphics\\models\\missing.x", E_FAIL, "graphics\\models\\missing.x"},
        {"graphics\\models", E_FAIL, "graphics\\models"}, // a folder is no media file
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(DXUTFindDXSDKMediaFileCch(path, MAX_PATH, c.name), c.result) << c.name;
        EXPECT_STREQ(path, c.found);
    }
    // The name doesn't fit in 5 characters: the buffer is left empty, not cut short.
    EXPECT_EQ(DXUTFindDXSDKMediaFileCch(path, 5, "graphics\\models\\missing.x"), E_INVALIDARG);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(DXUTFindDXSDKMediaFileCch(nullptr, 5, "x"), E_INVALIDARG);
}
