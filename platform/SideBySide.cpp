#include "platform/SideBySide.h"

#include "platform/Dc.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace plat {
namespace {

using Job = std::function<void(size_t)>;

// How long an idle thread watches for new jobs before it sleeps: a redraw hands out jobs
// several times in a row, and waking a sleeping thread takes longer than most of them.
constexpr auto kWatchTime = std::chrono::microseconds(300);
constexpr size_t kMaxThreads = 16;
// A smaller clip box is drawn on one thread: sharing it out costs more than it saves.
constexpr int64_t kMinimumPixelsToShare = 128 * 128;
// A thread that the system holds up finishes its band late; with bands smaller than a
// thread's share the others take on more of them meanwhile.
constexpr size_t kBandsPerThread = 2;

thread_local bool t_inJob = false;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// Spins until done() holds or the watch time is over; answers whether done() holds.
template <class Done>
bool WatchFor(Done&& done) {
    const auto until = std::chrono::steady_clock::now() + kWatchTime;
    for (unsigned round = 1;; ++round) {
        if (done())
            return true;
        if (round % 64 == 0 && std::chrono::steady_clock::now() >= until)
            return false;
        Pause();
    }
}

// The jobs of one call; the first exception any of them throws is kept.
class JobRun {
public:
    JobRun(size_t count, const Job& job) : m_count(count), m_job(job) {}

    bool HasJobsLeft() const { return m_next.load(std::memory_order_relaxed) < m_count; }

    void TakeJobs() {
        const bool wasInJob = std::exchange(t_inJob, true);
        for (size_t i = m_next++; i < m_count; i = m_next++) {
            try {
                m_job(i);
            } catch (...) {
                const std::lock_guard lock(m_failureLock);
                if (!m_failure)
                    m_failure = std::current_exception();
            }
        }
        t_inJob = wasInJob;
    }

    void ThrowFailure() const {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    const size_t m_count;
    const Job& m_job;
    std::atomic<size_t> m_next{0};
    std::mutex m_failureLock;
    std::exception_ptr m_failure;
};

class WorkerPool {
public:
    WorkerPool() {
        const size_t cores =
            std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMaxThreads);
        for (size_t i = 1; i < cores; ++i) {
            try {
                m_workers.emplace_back([this] { Serve(); });
            } catch (const std::system_error&) {
                break; // fewer threads share the jobs
            }
        }
    }

    ~WorkerPool() {
        {
            const std::lock_guard lock(m_lock);
            m_stopping = true;
            m_generation.fetch_add(1, std::memory_order_release);
        }
        m_wake.notify_all();
        for (std::thread& worker : m_workers)
            worker.join();
    }

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    size_t Threads() const { return m_workers.size() + 1; }

    // False, running nothing, while another caller's jobs are under way.
    bool TryRun(JobRun& run) {
        const std::unique_lock caller(m_callerLock, std::try_to_lock);
        if (!caller.owns_lock())
            return false;
        bool wake = false;
        {
            const std::lock_guard lock(m_lock);
            m_run = &run;
            m_generation.fetch_add(1, std::memory_order_release);
            wake = m_sleeping > 0;
        }
        if (wake)
            m_wake.notify_all();
        run.TakeJobs();
        // The run lives on the caller's stack: it ends only once no worker holds it. Workers
        // take hold of it under the lock, so the last look is taken under the lock too, as
        // the run is withdrawn; watching first spares most waits the sleep.
        WatchFor([this] { return m_busy.load(std::memory_order_acquire) == 0; });
        std::unique_lock lock(m_lock);
        m_done.wait(lock, [this] { return m_busy.load(std::memory_order_relaxed) == 0; });
        m_run = nullptr;
        return true;
    }

private:
    void Serve() {
        uint64_t seen = 0;
        for (;;) {
            WatchFor([&] { return m_generation.load(std::memory_order_acquire) != seen; });
            std::unique_lock lock(m_lock);
            if (m_generation.load(std::memory_order_relaxed) == seen) {
                ++m_sleeping;
                m_wake.wait(lock,
                            [&] { return m_generation.load(std::memory_order_relaxed) != seen; });
                --m_sleeping;
            }
            seen = m_generation.load(std::memory_order_relaxed);
            if (m_stopping)
                return;
            JobRun* const run = m_run;
            if (!run || !run->HasJobsLeft())
                continue;
            m_busy.fetch_add(1, std::memory_order_relaxed);
            lock.unlock();
            run->TakeJobs();
            lock.lock();
            if (m_busy.fetch_sub(1, std::memory_order_release) == 1)
                m_done.notify_one();
        }
    }

    std::mutex m_callerLock;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::atomic<uint64_t> m_generation{0};
    std::atomic<size_t> m_busy{0};
    JobRun* m_run = nullptr;
    size_t m_sleeping = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

WorkerPool& Pool() {
    static WorkerPool pool;
    return pool;
}

} // namespace

size_t SideBySideThreads() {
    return Pool().Threads();
}

void RunSideBySide(size_t count, const std::function<void(size_t)>& job) {
    JobRun run(count, job);
    if (count < 2 || t_inJob || !Pool().TryRun(run))
        run.TakeJobs();
    run.ThrowFailure();
}

std::span<Dc* const> BandsToShare(Dc& dc) {
    const PixelRect clip = dc.GetClipBox();
    const int64_t pixels = int64_t(clip.right - clip.left) * (clip.bottom - clip.top);
    if (pixels < kMinimumPixelsToShare || SideBySideThreads() < 2)
        return {};
    return dc.Bands(int(SideBySideThreads() * kBandsPerThread));
}

void DrawInBands(Dc& dc, const std::function<void(Dc&)>& draw) {
    const std::span<Dc* const> bands = BandsToShare(dc);
    if (bands.empty()) {
        draw(dc);
        return;
    }
    RunSideBySide(bands.size(), [&](size_t band) { draw(*bands[band]); });
}

} // namespace plat
