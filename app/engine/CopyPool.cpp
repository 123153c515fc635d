#include "engine/CopyPool.h"

#include "engine/BackupJob.h"
#include "sys/kox_sys.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <pthread.h>

CopyPool::Copy::Copy() = default;
CopyPool::Copy::~Copy() = default;

int CopyPool::AutomaticThreads()
{
    return std::clamp(QThread::idealThreadCount(), 1, BackupJob::kKopienMax);
}

CopyPool::CopyPool(int threads, Work work)
    : m_work(std::move(work))
{
    m_threads.reserve(size_t(std::max(1, threads)));
    for (int i = 0; i < std::max(1, threads); ++i)
        m_threads.emplace_back([this] { this->work(); });
}

CopyPool::~CopyPool()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        dropQueued();
    }
    m_queued.notify_all();
    m_finished.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

void CopyPool::Submit(std::shared_ptr<Copy> copy)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopping) {
            copy->dropped = true;
            copy->m_finished.store(true, std::memory_order_release);
            return;
        }
        m_queue.push_back(std::move(copy));
        // A worker busy with a copy takes the next one without being woken, and an idle one is woken
        // for a batch of copies, not for each: a wake-up costs as much as a small copy. WaitFor wakes
        // them for what is left.
        if (m_idle == 0 || m_queue.size() < kBatch)
            return;
    }
    m_queued.notify_all();
}

void CopyPool::RunHere(Copy &copy)
{
    try {
        m_work(copy);
    } catch (...) {
        copy.error = std::current_exception();
    }
    copy.m_finished.store(true, std::memory_order_release);
}

bool CopyPool::WaitFor(const Copy &copy, int milliseconds)
{
    if (copy.Finished())
        return true;
    std::unique_lock lock(m_mutex);
    if (m_idle > 0 && !m_queue.empty())
        m_queued.notify_all();
    ++m_waiting;
    const bool finished = m_finished.wait_for(
        lock, std::chrono::milliseconds(milliseconds), [&copy] { return copy.Finished(); });
    --m_waiting;
    return finished;
}

void CopyPool::dropQueued()
{
    for (const std::shared_ptr<Copy> &copy : m_queue) {
        copy->dropped = true;
        copy->m_finished.store(true, std::memory_order_release);
    }
    m_queue.clear();
}

void CopyPool::work()
{
    // Signals sent to the process (a cancel by SIGINT or SIGTERM) go to the run's own thread, never into
    // a copy's calls.
    sigset_t sent;
    sigemptyset(&sent);
    for (const int signal : { SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGCHLD })
        sigaddset(&sent, signal);
    pthread_sigmask(SIG_BLOCK, &sent, nullptr);
    for (;;) {
        std::shared_ptr<Copy> copy;
        {
            std::unique_lock lock(m_mutex);
            ++m_idle;
            m_queued.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            --m_idle;
            if (m_queue.empty())
                return;
            copy = std::move(m_queue.front());
            m_queue.pop_front();
        }
        try {
            m_work(*copy);
        } catch (...) {
            copy->error = std::current_exception();
        }
        bool waited = false;
        {
            const std::lock_guard lock(m_mutex);
            // The run ends at the first failure in list order; every copy still queued lies after this
            // one, so none of them is started.
            if (copy->error)
                dropQueued();
            copy->m_finished.store(true, std::memory_order_release);
            waited = m_waiting > 0;
        }
        if (waited)
            m_finished.notify_all();
    }
}
