/*
 * Reads and parses a list of X files on worker threads ahead of the calls that want them. The
 * constructor starts the workers and publishes the shared State through g_active; each worker
 * claims the next index, works without the lock, then stores its result under it.
 * TakePrefetchedXFile finds an untaken entry by exact path, waits for its result and moves it out.
 * The destructor withdraws the State and joins the workers.
 */
#include "platform/d3dx9/prefetch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/d3dx9/fileio.h"
#include "platform/d3dx9/xfile.h"

namespace qv
{

struct XFilePrefetch::State
{
    struct Entry
    {
        std::string path;
        bool ready = false, taken = false;
        bool usable = false; // read, and not empty
        bool parsed = false;
        XMeshData data;
    };

    // Filled before the workers start and never resized after, so they read path without the lock;
    // the result fields and the flags are accessed under it.
    std::vector<Entry> entries;
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::condition_variable ready;
    std::vector<std::thread> workers;

    void Work()
    {
        for (;;)
        {
            const size_t i = next++;
            if (stop || i >= entries.size())
                return;
            std::vector<uint8_t> bytes;
            const bool usable = ReadWholeFile(entries[i].path.c_str(), bytes) && !bytes.empty();
            XMeshData data;
            const bool parsed = usable && ParseXFile(bytes.data(), bytes.size(), data);
            {
                std::lock_guard<std::mutex> guard(lock);
                Entry& e = entries[i];
                e.usable = usable;
                e.parsed = parsed;
                e.data = std::move(data);
                e.ready = true;
            }
            ready.notify_all();
        }
    }
};

namespace
{

std::mutex g_activeLock;
std::shared_ptr<XFilePrefetch::State> g_active;

} // namespace

XFilePrefetch::XFilePrefetch(std::vector<std::string> paths) : m_state(std::make_shared<State>())
{
    for (std::string& path : paths)
        m_state->entries.push_back({std::move(path)});
    const unsigned cores = std::thread::hardware_concurrency();
    // One to four workers, and no more than there are files: 8 cores allow 4, an unknown count of
    // 0 allows 1.
    const size_t count = std::min<size_t>(m_state->entries.size(), std::clamp(cores, 2u, 5u) - 1);
    for (size_t i = 0; i < count; ++i)
    {
        try
        {
            m_state->workers.emplace_back([state = m_state.get()] { state->Work(); });
        }
        catch (const std::system_error&)
        {
            break;
        }
    }
    if (m_state->workers.empty())
        return; // nothing would ever be ready: the loads read their files themselves
    std::lock_guard<std::mutex> guard(g_activeLock);
    g_active = m_state;
}

XFilePrefetch::~XFilePrefetch()
{
    {
        std::lock_guard<std::mutex> guard(g_activeLock);
        // A later prefetch may have replaced this one and must stay active.
        if (g_active == m_state)
            g_active.reset();
    }
    m_state->stop = true;
    for (std::thread& worker : m_state->workers)
        worker.join();
}

bool TakePrefetchedXFile(const char* path, bool& parsed, XMeshData& data)
{
    std::shared_ptr<XFilePrefetch::State> state;
    {
        std::lock_guard<std::mutex> guard(g_activeLock);
        state = g_active;
    }
    if (!state || !path)
        return false;
    std::unique_lock<std::mutex> guard(state->lock);
    auto it = std::find_if(state->entries.begin(), state->entries.end(),
                           [&](const XFilePrefetch::State::Entry& e)
                           { return !e.taken && e.path == path; });
    if (it == state->entries.end())
        return false;
    // Marked before the wait, which releases the lock, so another call for the same path can't
    // pick this entry too.
    it->taken = true;
    state->ready.wait(guard, [&] { return it->ready; });
    // On false the outputs are untouched; true with parsed false means the file was read but
    // didn't parse.
    if (!it->usable)
        return false;
    parsed = it->parsed;
    data = std::move(it->data);
    it->data = XMeshData{};
    return true;
}

} // namespace qv
