// Calls into parts of the game that are not built yet, counted by name from when the log began.
#pragma once

#include "engine/pending.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>

namespace qv::test
{

class CPendingLog
{
public:
    CPendingLog(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            start[name] = 0;
        Clear();
    }

    // Reached since the log began or was cleared; only the names it was made with.
    int Count(const char* name) const
    {
        const auto found = start.find(name);
        if (found == start.end())
        {
            ADD_FAILURE() << "not a logged name: " << name;
            return 0;
        }
        return PendingCount(name) - found->second;
    }

    void Clear()
    {
        for (auto& [name, count] : start)
            count = PendingCount(name.c_str());
    }

private:
    std::map<std::string, int> start;
};

} // namespace qv::test
