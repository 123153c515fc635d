#pragma once

// Worker threads that copy files while the run decides the next ones. The run hands copies in, in list
// order, and takes their outcomes in that same order: whatever finishes first, copies are put in place
// and the front end hears of them as in a run on one thread.

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kol {
class FolderHandle;
class PreparedCopy;
} // namespace kol

class CopyPool
{
public:
    // One copy handed to the pool. The run fills the first fields before Submit and reads the outcome
    // only once Finished() is true.
    struct Copy
    {
        Copy();
        ~Copy();
        Copy(const Copy &) = delete;
        Copy &operator=(const Copy &) = delete;

        QString source;
        QString target;
        QString version; // where the old copy at target goes first; empty: it is replaced
        bool replaced = false; // a copy stood at target when the copy was decided
        qint64 size = 0; // the source's size when the copy was decided
        std::shared_ptr<const kol::FolderHandle> sourceFolder; // open, or null: by the whole path
        std::shared_ptr<const kol::FolderHandle> targetFolder;

        // The outcome, written by the worker that prepared the copy: the copy waiting for its place, or
        // the error. The run puts it in place in list order.
        std::unique_ptr<kol::PreparedCopy> prepared;
        bool dropped = false; // never started: an earlier copy failed, or the pool stopped
        std::exception_ptr error;

        // The progress of a large copy, written while it runs; progressCalls counts the reports.
        std::atomic<qint64> copied { 0 };
        std::atomic<qint64> total { 0 };
        std::atomic<int> progressCalls { 0 };
        int progressShown = 0; // the run's own: the reports it passed on

        bool Finished() const { return m_finished.load(std::memory_order_acquire); }

    private:
        friend class CopyPool;
        std::atomic<bool> m_finished { false };
    };
    // Prepares one copy; throws on failure. Called on a worker thread, for different targets at once.
    using Work = std::function<void(Copy &)>;

    // The number of copies a run does at once when nothing else is set: one per core, at most eight.
    static int AutomaticThreads();

    CopyPool(int threads, Work work);
    // Drops the copies not yet started and waits for those in hand.
    ~CopyPool();
    CopyPool(const CopyPool &) = delete;
    CopyPool &operator=(const CopyPool &) = delete;

    int Threads() const { return int(m_threads.size()); }
    void Submit(std::shared_ptr<Copy> copy);
    // Makes the copy on the calling thread (its outcome as from a worker).
    void RunHere(Copy &copy);
    // Waits up to milliseconds for the copy to finish; true when it has.
    bool WaitFor(const Copy &copy, int milliseconds);

private:
    void work();
    void dropQueued(); // with m_mutex held

    static constexpr size_t kBatch = 16;

    Work m_work;
    std::mutex m_mutex;
    std::condition_variable m_queued; // a copy was submitted, or the pool stops
    std::condition_variable m_finished; // a copy finished
    std::deque<std::shared_ptr<Copy>> m_queue;
    bool m_stopping = false;
    int m_idle = 0; // workers waiting for a copy
    int m_waiting = 0; // callers of WaitFor
    std::vector<std::thread> m_threads;
};
