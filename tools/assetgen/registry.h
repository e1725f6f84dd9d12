// Generation steps register themselves; main runs them all, in parallel, in name order.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace assetgen
{

struct Context
{
    std::filesystem::path source; // assets/ of the source tree (level descriptions)
    std::filesystem::path out;    // the game folder
};

using StepFunction = std::function<void(const Context&)>;

struct Step
{
    std::string name;
    StepFunction run;
};

std::vector<Step>& Steps();

struct Register
{
    Register(const char* name, StepFunction run) { Steps().push_back({name, std::move(run)}); }
};

} // namespace assetgen

#define ASSETGEN_CONCAT2(a, b) a##b
#define ASSETGEN_CONCAT(a, b) ASSETGEN_CONCAT2(a, b)
// ASSETGEN_STEP("textures/day") { ... uses ctx ... }
#define ASSETGEN_STEP(name)                                                                        \
    static void ASSETGEN_CONCAT(assetgenStep, __LINE__)(const assetgen::Context& ctx);             \
    static assetgen::Register ASSETGEN_CONCAT(assetgenRegister, __LINE__)(                         \
        name, ASSETGEN_CONCAT(assetgenStep, __LINE__));                                            \
    static void ASSETGEN_CONCAT(assetgenStep, __LINE__)(const assetgen::Context& ctx)
