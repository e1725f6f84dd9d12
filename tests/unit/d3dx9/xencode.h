// Test-side encoder of .x files: turns a text file into the binary encoding and wraps either in
// the MSZIP-compressed encoding, so one text fixture checks all three readers.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

namespace xenc
{

inline void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Text body to binary tokens: names, strings, GUIDs, braces; runs of numbers become integer lists
// or float lists (a number with a '.' or an exponent is a float).
inline std::vector<uint8_t> TextToBinary(const std::string& text, bool doubles = false)
{
    std::vector<uint8_t> out(text.begin(), text.begin() + 16);
    memcpy(out.data() + 8, "bin ", 4);
    memcpy(out.data() + 12, doubles ? "0064" : "0032", 4);
    std::vector<double> run;
    bool runFloat = false;
    auto flush = [&]()
    {
        if (run.empty())
            return;
        Put16(out, runFloat ? 7 : 6);
        Put32(out, uint32_t(run.size()));
        for (double d : run)
        {
            if (!runFloat)
                Put32(out, uint32_t(int64_t(d)));
            else if (doubles)
            {
                uint64_t bits;
                memcpy(&bits, &d, 8);
                Put32(out, uint32_t(bits));
                Put32(out, uint32_t(bits >> 32));
            }
            else
            {
                float f = float(d);
                uint32_t bits;
                memcpy(&bits, &f, 4);
                Put32(out, bits);
            }
        }
        run.clear();
    };
    size_t i = 16;
    while (i < text.size())
    {
        const char c = text[i];
        if (isspace(uint8_t(c)))
        {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/')
        {
            while (i < text.size() && text[i] != '\n')
                ++i;
            continue;
        }
        if (c == ';' || c == ',')
        {
            ++i; // separators inside a run of numbers vanish in the binary encoding
            continue;
        }
        const bool digitNext = i + 1 < text.size() && isdigit(uint8_t(text[i + 1]));
        if (isdigit(uint8_t(c)) || ((c == '-' || c == '.') && digitNext))
        {
            size_t j = i;
            while (j < text.size() && (isdigit(uint8_t(text[j])) || strchr("-+.eE", text[j])))
                ++j;
            const std::string num = text.substr(i, j - i);
            const bool isFloat = num.find_first_of(".eE") != std::string::npos;
            if (!run.empty() && isFloat != runFloat)
                flush();
            runFloat = isFloat;
            run.push_back(std::stod(num));
            i = j;
            continue;
        }
        flush();
        if (c == '{' || c == '}')
        {
            Put16(out, c == '{' ? 10 : 11);
            ++i;
        }
        else if (c == '[' || c == ']')
        {
            Put16(out, c == '[' ? 14 : 15);
            ++i;
        }
        else if (c == '<')
        {
            Put16(out, 5);
            for (int k = 0; k < 16; ++k)
                out.push_back(uint8_t(k));
            i = text.find('>', i) + 1;
        }
        else if (c == '"')
        {
            const size_t close = text.find('"', i + 1);
            Put16(out, 2);
            Put32(out, uint32_t(close - i - 1));
            out.insert(out.end(), text.begin() + long(i) + 1, text.begin() + long(close));
            Put16(out, 20); // the string's terminating semicolon
            i = close + 1;
        }
        else
        {
            size_t j = i;
            while (j < text.size() && (isalnum(uint8_t(text[j])) || text[j] == '_'))
                ++j;
            if (j == i)
                j = i + 1; // "..." in templates and other punctuation
            const std::string word = text.substr(i, j - i);
            if (word == "template")
                Put16(out, 31);
            else if (word == ".")
                Put16(out, 18);
            else
            {
                Put16(out, 1);
                Put32(out, uint32_t(word.size()));
                out.insert(out.end(), word.begin(), word.end());
            }
            i = j;
        }
    }
    flush();
    return out;
}

// MSZIP wrapping: "tzip"/"bzip" header, total size, then blocks of at most `blockSize` bytes,
// each a raw deflate stream after "CK" that may refer back into the data before it.
inline std::vector<uint8_t> Compress(const std::vector<uint8_t>& file, size_t blockSize = 32768)
{
    std::vector<uint8_t> out(file.begin(), file.begin() + 16);
    memcpy(out.data() + 8, memcmp(file.data() + 8, "txt ", 4) == 0 ? "tzip" : "bzip", 4);
    Put32(out, uint32_t(file.size()));
    for (size_t pos = 16; pos < file.size(); pos += blockSize)
    {
        const size_t n = std::min(blockSize, file.size() - pos);
        z_stream zs{};
        deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        const size_t history = std::min<size_t>(pos - 16, 32768);
        if (history > 0)
            deflateSetDictionary(&zs, file.data() + pos - history, uInt(history));
        std::vector<uint8_t> packed(deflateBound(&zs, uLong(n)) + 16);
        zs.next_in = const_cast<Bytef*>(file.data() + pos);
        zs.avail_in = uInt(n);
        zs.next_out = packed.data();
        zs.avail_out = uInt(packed.size());
        deflate(&zs, Z_FINISH);
        packed.resize(zs.total_out);
        deflateEnd(&zs);
        Put16(out, uint32_t(n));
        Put16(out, uint32_t(packed.size() + 2));
        out.push_back('C');
        out.push_back('K');
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

inline std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

} // namespace xenc
