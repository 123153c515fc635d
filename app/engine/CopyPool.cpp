#include "engine/CopyPool.h"

#include "sys/kox_sys.h"

#include <QThread>

#include <algorithm>
#include <chrono>

CopyPool::Copy::Copy() = default;
CopyPool::Copy::~Copy() = default;

int CopyPool::AutomaticThreads()
{
    constexpr int kMost = 8;
    return std::clamp(QThread::idealThreadCount(), 1, kMost);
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
    }
    m_queued.notify_one();
}

bool CopyPool::WaitFor(const Copy &copy, int milliseconds)
{
    if (copy.Finished())
        return true;
    std::unique_lock lock(m_mutex);
    return m_finished.wait_for(lock, std::chrono::milliseconds(milliseconds), [&copy] { return copy.Finished(); });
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
    for (;;) {
        std::shared_ptr<Copy> copy;
        {
            std::unique_lock lock(m_mutex);
            m_queued.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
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
        {
            const std::lock_guard lock(m_mutex);
            // The run ends at the first failure in list order; every copy still queued lies after this
            // one, so none of them is started.
            if (copy->error)
                dropQueued();
            copy->m_finished.store(true, std::memory_order_release);
        }
        m_finished.notify_all();
    }
}
