// assetgen SOURCE OUT: writes every generated file of the data set below OUT.
#include "registry.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

namespace assetgen
{
// Runs every registered generation step on the source and output paths from the command line.
// Steps hands out the one shared registry, created on first use and so independent of
// initialisation order between files. Then main sorts it by name, splits off the final steps, lets
// a pool of threads drain the rest, and runs the final ones in sequence. A step that throws a
// standard exception is reported without stopping the others, and the exit code becomes 1.
std::vector<Step>& Steps()
{
    static std::vector<Step> steps;
    return steps;
}
} // namespace assetgen

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: assetgen SOURCE_ASSETS OUT_DIR\n");
        return 2;
    }
    assetgen::Context ctx{argv[1], argv[2]};
    std::filesystem::create_directories(ctx.out);

    auto& all = assetgen::Steps();
    std::sort(all.begin(), all.end(),
              [](const assetgen::Step& a, const assetgen::Step& b) { return a.name < b.name; });
    std::vector<assetgen::Step> steps, finals;
    for (auto& s : all)
        (s.final ? finals : steps).push_back(s);

    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex printLock;
    auto worker = [&]
    {
        // The atomic increment gives each index to one worker only, so no step runs twice.
        for (size_t i = next++; i < steps.size(); i = next++)
        {
            try
            {
                steps[i].run(ctx);
            }
            catch (const std::exception& e)
            {
                std::lock_guard<std::mutex> lock(printLock);
                std::fprintf(stderr, "assetgen: %s failed: %s\n", steps[i].name.c_str(), e.what());
                failed = true;
            }
        }
    };
    unsigned count = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < count; ++i)
        threads.emplace_back(worker);
    for (auto& t : threads)
        t.join();
    // Starts after all joins, so final steps can read what the others wrote.
    for (auto& s : finals)
    {
        try
        {
            s.run(ctx);
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "assetgen: %s failed: %s\n", s.name.c_str(), e.what());
            failed = true;
        }
    }
    return failed ? 1 : 0;
}
