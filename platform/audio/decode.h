// Decoding of sample files into the mixer's format: interleaved stereo floats at 44100 Hz.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv::audio
{
constexpr int kRate = 44100;

// The bytes of a whole file; false when it cannot be opened or read.
bool ReadFileBytes(const char* path, std::vector<uint8_t>& out);

// Decodes a WAV, OGG, FLAC or MP3 image. false when the format is not understood.
bool DecodeSamples(const uint8_t* data, size_t size, std::vector<float>& stereo);
} // namespace qv::audio
