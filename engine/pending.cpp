#include "engine/pending.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace
{
std::mutex s_lock;
std::map<std::string, int, std::less<>> s_reached;
} // namespace

void Pending(const char* name)
{
    std::lock_guard<std::mutex> hold(s_lock);
    const int times = ++s_reached[name];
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
