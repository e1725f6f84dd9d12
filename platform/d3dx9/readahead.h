// Work on files done by worker threads ahead of the calls that need it, in the order listed.
// Each call takes its file's result once: it waits while a worker is on the file, and does the
// work itself when no worker has begun it yet.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace qv
{

template <class TResult> class CReadAhead
{
public:
    struct SFile
    {
        std::string key;  // the name the calls ask for
        std::string path; // what the worker opens
    };
    using Work = std::function<TResult(const std::string& path)>;

    enum class ETaken
    {
        NotListed,
        NotBegun, // the caller does the work itself
        Ready,
    };

    CReadAhead(const std::vector<SFile>& files, Work work, unsigned maxWorkers)
        : m_work(std::move(work))
    {
        m_entries.reserve(files.size());
        for (const SFile& f : files)
        {
            m_entries.push_back({f.path});
            m_byKey.emplace(f.key, m_entries.size() - 1); // a repeated key: in list order
        }
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const size_t count = std::min<size_t>({m_entries.size(), cores, maxWorkers});
        for (size_t i = 0; i < count; ++i)
        {
            try
            {
                m_workers.emplace_back([this] { Run(); });
            }
            catch (const std::system_error&)
            {
                break; // fewer workers; the calls do what is left themselves
            }
        }
    }

    // Waits for the files being worked on; results not taken are dropped.
    ~CReadAhead()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_next = m_entries.size();
        }
        for (std::thread& t : m_workers)
            t.join();
    }

    CReadAhead(const CReadAhead&) = delete;
    CReadAhead& operator=(const CReadAhead&) = delete;

    ETaken Take(const std::string& key, TResult& result)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        auto it = m_byKey.lower_bound(key); // equal keys stay in list order
        if (it == m_byKey.end() || it->first != key)
            return ETaken::NotListed;
        SEntry& e = m_entries[it->second];
        m_byKey.erase(it);
        if (e.state == EState::Queued)
        {
            e.state = EState::Taken;
            return ETaken::NotBegun;
        }
        m_done.wait(lock, [&] { return e.state == EState::Done; });
        e.state = EState::Taken;
        result = std::move(e.result);
        return ETaken::Ready;
    }

private:
    enum class EState
    {
        Queued,
        Running,
        Done,
        Taken,
    };
    struct SEntry
    {
        std::string path;
        EState state = EState::Queued;
        TResult result{};
    };

    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (m_next < m_entries.size())
        {
            SEntry& e = m_entries[m_next++];
            if (e.state != EState::Queued)
                continue;
            e.state = EState::Running;
            lock.unlock();
            TResult result = m_work(e.path);
            lock.lock();
            e.result = std::move(result);
            e.state = EState::Done;
            m_done.notify_all();
        }
    }

    Work m_work;
    std::vector<SEntry> m_entries; // fixed once the workers run
    std::multimap<std::string, size_t> m_byKey;
    size_t m_next = 0;
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::vector<std::thread> m_workers;
};

} // namespace qv
