#include "engine/pending.h"

#include <cstdio>
#include <set>
#include <string>

void Pending(const char* name)
{
#ifndef NDEBUG
    static std::set<std::string> reached;
    if (reached.insert(name).second)
        std::fprintf(stderr, "not built yet: %s\n", name);
#else
    (void)name;
#endif
}
