// Fixed-function emulation: a GLSL 1.20 program per combination of the states that shape it.
#pragma once

#include "platform/d3d9/internal.h"

#include <cstring>
#include <string>

namespace qv::d3d9
{
struct SStageKey
{
    uint8_t colorOp, colorArg0, colorArg1, colorArg2;
    uint8_t alphaOp, alphaArg0, alphaArg1, alphaArg2;
    uint8_t resultTemp, hasTexture, texSet, texGen, ttffCount, projected;
};

// Everything that changes the generated source; compared and hashed as bytes.
struct SProgramKey
{
    uint8_t rhw, normal, diffuse, specular, psize, texCount;
    uint8_t texSize[8];
    uint8_t lighting, specularEnable, localViewer, normalize;
    uint8_t diffuseSrc, ambientSrc, specularSrc, emissiveSrc; // 0 material, 1 diffuse, 2 specular
    uint8_t lightCount;
    uint8_t lightType[8];
    uint8_t points, pointScale, pointSprite;
    uint8_t alphaFunc; // 0: no alpha test
    uint8_t stageCount;
    uint8_t pad[3];
    SStageKey stages[kStages];

    bool operator==(const SProgramKey& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

struct SProgramKeyHash
{
    size_t operator()(const SProgramKey& k) const
    {
        const auto* p = reinterpret_cast<const unsigned char*>(&k);
        size_t h = 1469598103934665603ull;
        for (size_t i = 0; i < sizeof k; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
        return h;
    }
};

constexpr int kPsizeAttribute = 6;

std::string VertexSource(const SProgramKey& k);
std::string FragmentSource(const SProgramKey& k);
} // namespace qv::d3d9
