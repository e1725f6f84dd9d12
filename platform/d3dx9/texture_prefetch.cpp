#include "platform/d3dx9/texture_prefetch.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <utility>

#include "platform/d3dx9/fileio.h"
#include "platform/d3dx9/image.h"
#include "platform/win32/files.h"

namespace qv
{

namespace
{

struct SCheck
{
    std::string resolved; // absolute, so that a change of folder does not matter
    enum
    {
        Queued,
        Running,
        Done,
        Taken,
    } state = Queued;
    bool read = false, decodes = false;
    std::vector<uint8_t> bytes;
};

bool ReadAbsolute(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    bool ok = fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? ftell(f) : -1;
    ok = ok && size >= 0 && size <= kMaxLoaderFile && fseek(f, 0, SEEK_SET) == 0;
    if (ok)
    {
        bytes.resize(size_t(size));
        ok = size == 0 || fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    fclose(f);
    return ok;
}

class CPrefetch
{
public:
    ~CPrefetch()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.clear();
        }
        JoinWorkers();
    }

    void Start(const std::vector<std::string>& files)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.clear();
            m_byName.clear();
        }
        JoinWorkers(); // each finishes the file it has begun
        std::string folder;
        if (char* cwd = getcwd(nullptr, 0))
        {
            folder = cwd;
            free(cwd);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const std::string& file : files)
        {
            auto check = std::make_shared<SCheck>();
            const std::string resolved = ResolvePath(file);
            check->resolved =
                !resolved.empty() && resolved[0] == '/' ? resolved : folder + "/" + resolved;
            m_byName[file] = check;
            m_queue.push_back(check);
        }
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const size_t workers = std::min<size_t>({m_queue.size(), cores, 8});
        for (size_t i = 0; i < workers; ++i)
            m_workers.emplace_back([this] { Work(); });
    }

    int Take(const char* file, const std::vector<uint8_t>& bytes)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        auto it = m_byName.find(file);
        if (it == m_byName.end())
        {
            ++m_counts.unhinted;
            return -1;
        }
        ++m_counts.hinted;
        std::shared_ptr<SCheck> check = it->second;
        m_byName.erase(it);
        if (check->state == SCheck::Queued)
        {
            check->state = SCheck::Taken; // not begun: the caller decodes it sooner itself
            return -1;
        }
        m_done.wait(lock, [&] { return check->state == SCheck::Done; });
        if (!check->read || check->bytes != bytes)
            return -1;
        return check->decodes ? 1 : 0;
    }

    test::SPrefetchCounts TakeCounts() { return std::exchange(m_counts, {}); }

private:
    void Work()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_queue.empty())
        {
            std::shared_ptr<SCheck> check = m_queue.front();
            m_queue.pop_front();
            if (check->state != SCheck::Queued)
                continue;
            check->state = SCheck::Running;
            lock.unlock();
            check->read = ReadAbsolute(check->resolved, check->bytes);
            check->decodes = check->read && CheckImage(check->bytes.data(), check->bytes.size());
            lock.lock();
            check->state = SCheck::Done;
            m_done.notify_all();
        }
    }

    void JoinWorkers()
    {
        for (std::thread& t : m_workers)
            t.join();
        m_workers.clear();
    }

    std::mutex m_mutex;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<SCheck>> m_queue;
    std::map<std::string, std::shared_ptr<SCheck>> m_byName;
    std::vector<std::thread> m_workers;
    test::SPrefetchCounts m_counts; // the caller's thread only
};

CPrefetch& Prefetch()
{
    static CPrefetch prefetch;
    return prefetch;
}

} // namespace

void PrefetchTextureFiles(const std::vector<std::string>& files)
{
    Prefetch().Start(files);
}

int TakePrefetchedVerdict(const char* file, const std::vector<uint8_t>& bytes)
{
    return Prefetch().Take(file, bytes);
}

} // namespace qv

namespace qv::test
{
SPrefetchCounts TakePrefetchCounts()
{
    return Prefetch().TakeCounts();
}
} // namespace qv::test
