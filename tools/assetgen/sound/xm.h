// Writer of FastTracker 2 extended modules (.xm): 16-bit samples, one sample per instrument,
// volume envelopes, packed patterns.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace xm
{

constexpr uint8_t kKeyOff = 97;

struct Cell
{
    uint8_t note = 0; // 1 = C-0 .. 96, 97 key off
    uint8_t instrument = 0;
    uint8_t volume = 0; // volume column byte (0x10 + 0..64 sets the volume)
    uint8_t effect = 0;
    uint8_t param = 0;
};

struct Pattern
{
    int rows = 64;
    std::vector<Cell> cells; // rows x channels
    Cell& At(int row, int channel, int channels) { return cells[row * channels + channel]; }
};

struct Instrument
{
    std::string name;
    std::vector<int16_t> data;
    bool loop = false;
    uint32_t loopStart = 0, loopLength = 0; // in samples
    uint8_t volume = 64;
    int8_t finetune = 0;
    int8_t relativeNote = 0;
    uint8_t panning = 128;
    std::vector<std::pair<uint16_t, uint16_t>> envelope; // (tick, 0..64); empty = none
    int sustainPoint = -1;
    uint16_t fadeout = 0;
    uint8_t vibratoDepth = 0, vibratoRate = 0, vibratoSweep = 0;
};

struct Module
{
    std::string name;
    int channels = 8;
    int speed = 6;
    int bpm = 125;
    int restart = 0;
    std::vector<uint8_t> orders;
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
};

std::vector<uint8_t> Encode(const Module& m);
void Write(const Module& m, const std::filesystem::path& path);

} // namespace xm
