// Work done ahead on worker threads: each call takes its file's result once, in list order for
// repeated names; a file no worker has begun is left to the caller.
#include "platform/d3dx9/readahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace
{

using CAhead = qv::CReadAhead<std::string>;

TEST(ReadAhead, EachListedFileIsTakenOnceWithItsOwnResult)
{
    const std::vector<CAhead::SFile> files = {{"a", "1"}, {"b", "2"}, {"a", "3"}, {"c", "4"}};
    std::atomic<int> done{0};
    CAhead ahead(
        files,
        [&](const std::string& path)
        {
            ++done;
            return "work " + path;
        },
        3);
    for (int i = 0; i < 5000 && done < 4; ++i) // every file worked on
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string r;
    EXPECT_EQ(ahead.Take("c", r), CAhead::ETaken::Ready);
    EXPECT_EQ(r, "work 4");
    // A repeated name gives its entries in list order, then nothing.
    EXPECT_EQ(ahead.Take("a", r), CAhead::ETaken::Ready);
    EXPECT_EQ(r, "work 1");
    EXPECT_EQ(ahead.Take("a", r), CAhead::ETaken::Ready);
    EXPECT_EQ(r, "work 3");
    EXPECT_EQ(ahead.Take("a", r), CAhead::ETaken::NotListed);
    EXPECT_EQ(ahead.Take("z", r), CAhead::ETaken::NotListed);
    // "b" is never taken: dropped with the object.
}

TEST(ReadAhead, AFileNoWorkerHasBegunIsLeftToTheCaller)
{
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> done{0};
    {
        // One worker, held on the first file.
        CAhead ahead(
            {{"first", "f"}, {"second", "s"}, {"third", "t"}},
            [&](const std::string& path)
            {
                if (path == "f")
                {
                    entered.set_value();
                    released.wait();
                }
                ++done;
                return path;
            },
            1);
        entered.get_future().wait();
        std::string r;
        EXPECT_EQ(ahead.Take("third", r), CAhead::ETaken::NotBegun);
        release.set_value();
        EXPECT_EQ(ahead.Take("first", r), CAhead::ETaken::Ready); // waits for the worker
        EXPECT_EQ(r, "f");
        EXPECT_EQ(ahead.Take("third", r), CAhead::ETaken::NotListed);
    }
    // The worker skipped the file the caller took over.
    EXPECT_LE(done.load(), 2);
}

TEST(ReadAhead, GoingAwayWaitsOnlyForTheFilesBegun)
{
    std::atomic<int> done{0};
    {
        std::vector<CAhead::SFile> files;
        for (int i = 0; i < 200; ++i)
            files.push_back({std::to_string(i), std::to_string(i)});
        CAhead ahead(
            files,
            [&](const std::string& path)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ++done;
                return path;
            },
            2);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_LT(done.load(), 200); // two seconds of work, dropped after the first few files
}

} // namespace
