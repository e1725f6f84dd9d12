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
    bool final = false; // runs after every other step has finished (reads their output)
};

std::vector<Step>& Steps();

struct Register
{
    Register(const char* name, StepFunction run, bool final = false)
    {
        Steps().push_back({name, std::move(run), final});
    }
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

// ASSETGEN_FINAL_STEP("contact_sheet") { ... }: runs once all other steps are done.
#define ASSETGEN_FINAL_STEP(name)                                                                  \
    static void ASSETGEN_CONCAT(assetgenStep, __LINE__)(const assetgen::Context& ctx);             \
    static assetgen::Register ASSETGEN_CONCAT(assetgenRegister, __LINE__)(                         \
        name, ASSETGEN_CONCAT(assetgenStep, __LINE__), true);                                      \
    static void ASSETGEN_CONCAT(assetgenStep, __LINE__)(const assetgen::Context& ctx)
