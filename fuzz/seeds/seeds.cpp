// Seed files that the data set does not hold as such:
//   fuzz_seeds xfile OUT FILE.x...  each text .x file in all five encodings (text, binary with
//                                   32- and 64-bit floats, compressed text, compressed binary)
//   fuzz_seeds settings OUT         settings files of both formats with a few players
// Every file is written with the fuzz target's own leading byte where it has one.
#include "game/settings.h"
#include "unit/d3dx9/xencode.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// A path that cannot be opened leaves the stream in a failed state, which turns the write into a
// no-op and makes the final test false, so the open needs no check of its own.
bool Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// Drops the folder up to the last slash and the extension from the last dot: "a/b.c.x" gives
// "b.c". Without a dot, rfind returns npos and the whole name stays.
std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.rfind('.'));
}

bool XFileSeeds(const std::string& out, int count, char** files)
{
    for (int i = 0; i < count; ++i)
    {
        std::ifstream in(files[i], std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // A file that cannot be opened arrives here as an empty text. compare takes what is there
        // when it is shorter than 16 characters, so such files fail like those with a wrong
        // header.
        if (text.compare(0, 16, "xof 0303txt 0032") != 0)
        {
            std::fprintf(stderr, "%s: not a text .x file\n", files[i]);
            return false;
        }
        const std::vector<uint8_t> plain = xenc::Bytes(text);
        const std::vector<uint8_t> binary = xenc::TextToBinary(text);
        const std::string base = out + "/" + BaseName(files[i]);
        // No leading byte is added: the first byte is the header's 'x', 120, and the fuzz target
        // takes only values below 5 as a choice of header.
        if (!Write(base + ".txt.x", plain) || !Write(base + ".bin.x", binary) ||
            !Write(base + ".bin64.x", xenc::TextToBinary(text, true)) ||
            !Write(base + ".tzip.x", xenc::Compress(plain)) ||
            !Write(base + ".bzip.x", xenc::Compress(binary)))
            return false;
    }
    return true;
}

struct SSeedPlayer
{
    const char* name;
    int set, currentLevel, bestLevel, savedLevel, savedScore;
};

const SSeedPlayer SEED_PLAYERS[] = {
    {"Ann", 0, 5, 7, 5, 12345},
    {"Bob", 1, 20, 20, 0, 0},
    {"Cyd", 0, 100, 100, 100, INT_MAX},
};

void SeedSettings(SSettings& s)
{
    DefaultSettings(s);
    s.header.currentPlayer = 1;
    for (size_t i = 0; i < std::size(SEED_PLAYERS); ++i)
    {
        const SSeedPlayer& seed = SEED_PLAYERS[i];
        SPlayer& p = s.players[i];
        std::snprintf(p.name, sizeof p.name, "%s", seed.name);
        p.currentLevel[seed.set] = seed.currentLevel;
        p.bestLevel[seed.set] = seed.bestLevel;
        p.savedLevel = seed.savedLevel;
        p.savedLevelSet = seed.set;
        p.savedScore = seed.savedScore;
        // Lives go with a saved level: Ann and Cyd get 3, Bob, whose saved level is 0, gets none.
        p.savedLives = seed.savedLevel ? 3 : 0;
        p.completed[seed.set] = seed.bestLevel == 100;
    }
    s.lastPlayer = int(std::size(SEED_PLAYERS)) - 1;
}

// Lowest byte first, shifted as unsigned so that negative values give their plain bit pattern.
// 12345 is 0x3039 and goes out as 39 30 00 00.
void PutInt(std::vector<uint8_t>& out, int v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

// The old format: the same header, then per player the integers of sets 1 and 2 and the name.
std::vector<uint8_t> OldSettingsFile(const SSettings& s, const BYTE* header)
{
    std::vector<uint8_t> out(header, header + SETTINGS_HEADER_SIZE);
    for (const SPlayer& p : s.players)
    {
        for (int v : {p.savedLevel, p.savedLevelSet, p.savedScore, p.savedLives, p.completed[0],
                      p.completed[1], p.currentLevel[0], p.bestLevel[0], p.currentLevel[1],
                      p.bestLevel[1], p.savedSuperParts})
            PutInt(out, v);
        // The resize fills the field with zeros and the copy leaves out its last byte, so the name
        // ends within the field whatever p.name holds.
        const size_t at = out.size();
        out.resize(at + SETTINGS_NAME_SIZE);
        std::memcpy(out.data() + at, p.name, SETTINGS_NAME_SIZE - 1);
    }
    return out;
}

bool SettingsSeeds(const std::string& out)
{
    SSettings s;
    SeedSettings(s);
    std::vector<uint8_t> file(1 + SETTINGS_FILE_SIZE, 0); // leading byte 0: the new format
    EncodeSettings(s, file.data() + 1);
    std::vector<uint8_t> old = {1}; // the old format
    const std::vector<uint8_t> oldBody = OldSettingsFile(s, file.data() + 1);
    old.insert(old.end(), oldBody.begin(), oldBody.end());
    // Neither file is written unless the layout built by hand above adds up to the size the reader
    // expects.
    if (old.size() != 1 + OLD_SETTINGS_FILE_SIZE)
    {
        std::fprintf(stderr, "old settings file of %zu bytes\n", old.size() - 1);
        return false;
    }
    return Write(out + "/config.cf4", file) && Write(out + "/config.cfg", old);
}
} // namespace

int main(int argc, char** argv)
{
    // argv[2] is read only for a kind that matched, and a kind is taken only when argc is at least
    // 3. With no files after OUT, xfile writes nothing and succeeds.
    const std::string kind = argc >= 3 ? argv[1] : "";
    const bool ok = kind == "xfile"      ? XFileSeeds(argv[2], argc - 3, argv + 3)
                    : kind == "settings" ? SettingsSeeds(argv[2])
                                         : false;
    if (!ok && kind != "xfile" && kind != "settings")
        std::fprintf(stderr, "usage: fuzz_seeds xfile OUT FILE.x... | settings OUT\n");
    return ok ? 0 : 1;
}
