#include "engine/pending.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace
{
std::mutex s_lock;
std::map<std::string, int, std::less<>> s_reached;
} // namespace

void Pending(const char* name)
{
    std::lock_guard<std::mutex> hold(s_lock);
    // Found without making a string: a pending call may sit in a loop over every block.
    const auto found = s_reached.find(std::string_view(name));
    const int times = found != s_reached.end() ? ++found->second : s_reached[name] = 1;
#ifndef NDEBUG
    if (times == 1)
        std::fprintf(stderr, "not built yet: %s\n", name);
#else
    (void)times;
#endif
}

int PendingCount(const char* name)
{
    std::lock_guard<std::mutex> hold(s_lock);
    const auto found = s_reached.find(name);
    return found == s_reached.end() ? 0 : found->second;
}
