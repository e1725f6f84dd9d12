// Every file that the game opens exists in the assembled game folder, found by the path
// resolver from the name as the game spells it.
#include "platform/win32/files.h"
#include "platform/win32/profile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Root folder that the names below are appended to.
const std::string kGame = QV_GAME_DIR;

// Returns the names, in the order given, that do not lead to a usable file. An empty result means
// that everything was found, which is why the tests compare it with an empty vector: a mismatch
// then prints the offending names.
std::vector<std::string> Missing(const std::vector<std::string>& names)
{
    std::vector<std::string> missing;
    for (const std::string& name : names)
    {
        // The name is joined on unchanged, with whatever separators and letter case it has,
        // because turning that spelling into a path on the host is the part under test.
        std::string path = qv::ResolvePath(kGame + "\\" + name);
        // The order of the two conditions matters: file_size throws for a path that does not
        // exist, and the short circuit keeps it from being called then. A directory counts as
        // missing, and so does a file of zero bytes.
        if (!std::filesystem::is_regular_file(path) || std::filesystem::file_size(path) == 0)
            missing.push_back(name);
    }
    return missing;
}

// Puts a line break and an indent before each name, so a failure message lists one per line. An
// empty list gives an empty string.
std::string Join(const std::vector<std::string>& v)
{
    std::string s;
    for (auto& x : v)
        s += "\n  " + x;
    return s;
}

// Both ends are included and the numbers are not padded: prefix "a_", range 1 to 3 and suffix ".x"
// give a_1.x, a_2.x and a_3.x. If first is greater than last, the result is empty.
std::vector<std::string> Numbered(const std::string& prefix, int first, int last,
                                  const std::string& suffix)
{
    std::vector<std::string> v;
    for (int i = first; i <= last; ++i)
        v.push_back(prefix + std::to_string(i) + suffix);
    return v;
}

// The two arguments must be different vectors, since inserting a vector's own range into itself is
// not allowed.
void Append(std::vector<std::string>& to, const std::vector<std::string>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

TEST(GameFolder, HoldsEveryDataFile)
{
    const std::vector<std::string> names = {
        "data\\balls.ini",       "data\\bonuses.ini", "data\\explosions.ini", "data\\laser.ini",
        "data\\rockets.ini",     "data\\levels.ini",  "data\\audio.ini",      "data\\text.ini",
        "data\\text_rus.ini",    "data\\menu.ini",    "data\\menu_rus.ini",   "data\\messages.ini",
        "data\\messages_rus.ini"};
    // The message after << is evaluated only when the comparison fails, so the second pass over
    // the files costs nothing in a passing run.
    EXPECT_EQ(Missing(names), std::vector<std::string>{}) << Join(Missing(names));
}

TEST(GameFolder, HoldsEveryTextureOfTheTextureSet)
{
    // Spellings differ on purpose of the check and should not be tidied: "\\" in the source is one
    // backslash, while "//" really is two slashes, so both kinds reach the resolver. Letter case,
    // as in LPanel.png, matters for the same reason.
    std::vector<std::string> names = {"graphics\\textures\\load.png",
                                      "graphics\\textures\\load_pb.png",
                                      "graphics\\textures\\load_sky.jpg",
                                      "graphics\\textures\\font.png",
                                      "graphics\\textures\\scrollbar.png",
                                      "graphics\\textures\\scroll_pointer.png",
                                      "graphics\\textures\\panel.png",
                                      "graphics\\textures\\panel_1.png",
                                      "graphics\\textures\\cursor.png",
                                      "graphics\\textures\\shadow.png",
                                      "graphics\\textures\\pointer.png",
                                      "graphics\\textures\\battery_icon.png",
                                      "graphics//textures//snail.png",
                                      "graphics\\textures\\energy.png",
                                      "graphics\\textures\\Vantor.png",
                                      "graphics\\textures\\Tandrel.png",
                                      "graphics\\textures\\VandrakeStudio.png",
                                      "graphics\\textures\\LPanel.png",
                                      "graphics\\textures\\LPanel_1.png",
                                      "graphics\\textures\\base.jpg",
                                      "graphics\\textures\\base_1.jpg",
                                      "graphics\\textures\\radar.jpg",
                                      "graphics//textures//plane//plane.jpg",
                                      "graphics\\textures\\airplane.jpg",
                                      "graphics\\textures\\cabin.jpg",
                                      "graphics\\textures\\water.jpg",
                                      "graphics\\textures\\pb.jpg",
                                      "graphics\\textures\\pad.jpg",
                                      "graphics\\textures\\lock.png",
                                      "graphics//textures//ball.jpg",
                                      "graphics//textures//ball_1.jpg",
                                      "graphics//textures//sprite.png",
                                      "graphics//textures//sprite_1.png",
                                      "graphics//textures//sprite_2.png",
                                      "graphics//textures//bt_1.jpg",
                                      "graphics//textures//bt_2.jpg"};
    // Both folders must hold the same seven files, which adds 14 names.
    for (const char* set : {"day", "night"})
        for (const char* file : {"menu_sky.jpg", "back_field.jpg", "cloud.png", "cloud_1.png",
                                 "Quorvex2.png", "panel_back.png", "blade.png"})
            names.push_back(std::string("graphics\\textures\\") + set + "\\" + file);
    // Numbered runs: 15 plane pictures, then 4 backgrounds whose file name is the bare number,
    // such as 1.jpg, then 9 with the bg_ prefix.
    Append(names, Numbered("graphics//textures//plane//plane_", 1, 15, ".jpg"));
    Append(names, Numbered("graphics\\textures\\background\\", 1, 4, ".jpg"));
    Append(names, Numbered("graphics\\textures\\background\\bg_", 1, 9, ".jpg"));
    // Four packs with five pictures each, from LevelPack_1\levels\levels_1.jpg to
    // LevelPack_4\levels\levels_5.jpg, 20 names in all.
    for (int set = 1; set <= 4; ++set)
        Append(names,
               Numbered("LevelPack_" + std::to_string(set) + "\\levels\\levels_", 1, 5, ".jpg"));
    EXPECT_EQ(Missing(names), std::vector<std::string>{}) << Join(Missing(names));
}

TEST(GameFolder, HoldsTheLevelSetsThatLevelsIniNames)
{
    // This path goes straight to the profile reader without passing through the resolver.
    const std::string ini = kGame + "/data/levels.ini";
    const char* keys[4] = {"main_levels_directory", "main_levels_directory_1",
                           "main_levels_directory_2", "main_levels_directory_3"};
    // Lowest number of levels for each set, in the order of the keys. A set may hold more; only
    // levels 1 up to this number are looked for.
    const int minimum[4] = {25, 10, 10, 10};
    for (int set = 0; set < 4; ++set)
    {
        char folder[256] = {};
        GetPrivateProfileStringA("general", keys[set], "", folder, sizeof folder, ini.c_str());
        // A key that is absent yields the empty default, and so fails here under its own name. The
        // test stops at that point, as without a folder there is nothing to look for.
        ASSERT_NE(folder[0], '\0') << keys[set];
        // The folder value is joined directly to "level_", so it has to end with a separator:
        // "levels\" gives levels\level_1.bbl.
        std::vector<std::string> levels =
            Numbered(std::string(folder) + "level_", 1, minimum[set], ".bbl");
        EXPECT_EQ(Missing(levels), std::vector<std::string>{})
            << "set " << set + 1 << Join(Missing(levels));
    }
}

TEST(GameFolder, HoldsEveryModel)
{
    // The list starts with the 6 mixers and grows folder by folder: 35 blocks, 64 panels and the
    // box, then bonuses, machine parts and scene objects. All names are gathered before the single
    // check, so one failure reports every absent model together.
    std::vector<std::string> names = Numbered("graphics\\models\\mixers\\m_", 1, 6, ".x");
    const std::string blocks = "graphics\\models\\blocks\\";
    Append(names, Numbered(blocks + "block_", 1, 35, ".x"));
    Append(names, Numbered(blocks + "panel_", 1, 64, ".x"));
    names.push_back(blocks + "box.x");
    // The names are bare stems; folder and extension are added in the loop. A stem may occur in
    // two folders, as "mill" does in bonuses and scene, and then both files must exist.
    for (const char* b : {"magnet",      "rocket_launcher",
                          "triple",      "lamp",
                          "machine_gun", "bak",
                          "normal",      "large_ball",
                          "increase",    "decrease",
                          "boots",       "snail",
                          "bomber",      "life",
                          "wave",        "radar",
                          "randomize",   "mill",
                          "score",       "cup",
                          "cold_lamp",   "top",
                          "shield",      "coin",
                          "coin_euro",   "double_ball",
                          "polyhedron",  "satellite",
                          "battery"})
        names.push_back(std::string("graphics\\models\\bonuses\\") + b + ".x");
    for (const char* m : {"rocket", "pad", "upgrade_launcher", "upgrade_gun", "upgrade_machine_gun",
                          "upgrade_ion_cannon", "blade"})
        names.push_back(std::string("graphics\\models\\machine\\") + m + ".x");
    for (const char* s :
         {"shadow",         "skybox_cube", "skybox_sphere", "ball_1",      "ball_2",
          "ball_3",         "plane",       "dot",           "tower",       "tower_base",
          "single_missile", "shell",       "bullet",        "mill",        "airplane",
          "bomb",           "line",        "airplane_1",    "parachute",   "splinter_1",
          "splinter_2",     "splinter_3",  "splinter_4",    "target_line", "beam",
          "rings"})
        names.push_back(std::string("graphics\\models\\scene\\") + s + ".x");
    EXPECT_EQ(Missing(names), std::vector<std::string>{}) << Join(Missing(names));
}

TEST(GameFolder, HoldsTheMusicAndEverySoundOfAudioIni)
{
    const std::string ini = kGame + "/data/audio.ini";
    // The buffer for the file name is reused by each read below, so its content is copied into a
    // string before the next call.
    char music[512] = {}, sounds[512] = {}, name[100] = {};
    GetPrivateProfileStringA("general", "musics_directory", "", music, sizeof music, ini.c_str());
    GetPrivateProfileStringA("general", "sounds_directory", "", sounds, sizeof sounds, ini.c_str());
    std::vector<std::string> names;
    // The default "xxx" stands in for an absent key, so the gap shows up in the failure list as
    // the folder followed by xxx, not as a silent skip.
    GetPrivateProfileStringA("musics", "music_1", "xxx", name, sizeof name, ini.c_str());
    names.push_back(std::string(music) + name);
    // The keys must run from sound_1 to sound_40 without a gap, because each number is looked up
    // whether or not the ini has it.
    for (int i = 1; i <= 40; ++i)
    {
        std::string key = "sound_" + std::to_string(i);
        GetPrivateProfileStringA("sounds", key.c_str(), "xxx", name, sizeof name, ini.c_str());
        names.push_back(std::string(sounds) + name);
    }
    EXPECT_EQ(Missing(names), std::vector<std::string>{}) << Join(Missing(names));
}

} // namespace
