// The thread pool: workers started at the first ParallelFor that has parts to share, each taking the
// next part of the oldest call that has parts left.
#include "io/threadpool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr long kMostThreads = 1024;

int ThreadsWanted()
{
    if (const char* text = std::getenv("GESSO_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && n >= 1 && n <= kMostThreads)
            return int(n);
    }
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// One ParallelFor call: its parts, handed out by `next`.
struct Call {
    const std::function<void(size_t)>* job = nullptr;
    size_t n = 0;
    std::atomic<size_t> next{0};
    size_t done = 0;     // parts run, under the pool's lock
    int helpers = 0;     // workers inside this call, under the pool's lock
    std::exception_ptr error;
    std::condition_variable finished;
};

class CThreadPool {
public:
    explicit CThreadPool(int threads) : size(threads) {}

    ~CThreadPool()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread& t : workers)
            t.join();
    }

    int Size() const { return size; }

    void Run(size_t n, const std::function<void(size_t)>& job)
    {
        if (n == 0)
            return;
        if (size <= 1 || n == 1) {
            for (size_t i = 0; i < n; ++i)
                job(i);
            return;
        }
        Call call;
        call.job = &job;
        call.n = n;
        {
            std::lock_guard<std::mutex> lock(mutex);
            StartWorkers();
            calls.push_back(&call);
        }
        wake.notify_all();
        Work(call);
        std::unique_lock<std::mutex> lock(mutex);
        call.finished.wait(lock, [&] { return call.done == call.n && call.helpers == 0; });
        std::erase(calls, &call);
        lock.unlock();
        if (call.error)
            std::rethrow_exception(call.error);
    }

private:
    // A system that gives no more threads leaves the work to those there are, the caller at least.
    void StartWorkers()
    {
        if (started)
            return;
        started = true;
        try {
            while (int(workers.size()) < size - 1)
                workers.emplace_back([this] { WorkerLoop(); });
        } catch (const std::system_error&) {
        }
    }

    // Runs parts of `call` until none is left.
    void Work(Call& call)
    {
        for (;;) {
            const size_t i = call.next.fetch_add(1);
            if (i >= call.n)
                return;
            std::exception_ptr error;
            try {
                (*call.job)(i);
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(mutex);
            if (error && !call.error)
                call.error = error;
            if (++call.done == call.n)
                call.finished.notify_all();
        }
    }

    void WorkerLoop()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            Call* call = nullptr;
            wake.wait(lock, [&] {
                if (stopping)
                    return true;
                for (Call* c : calls)
                    if (c->next.load() < c->n) {
                        call = c;
                        return true;
                    }
                return false;
            });
            if (stopping)
                return;
            ++call->helpers;
            lock.unlock();
            Work(*call);
            lock.lock();
            if (--call->helpers == 0 && call->done == call->n)
                call->finished.notify_all();
        }
    }

    const int size;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Call*> calls;  // oldest first
    std::vector<std::thread> workers;
    bool stopping = false;
    bool started = false;
};

CThreadPool& Pool()
{
    static CThreadPool pool(ThreadsWanted());
    return pool;
}

}  // namespace

void ParallelFor(size_t n, const std::function<void(size_t)>& job) { Pool().Run(n, job); }

int PoolThreads() { return Pool().Size(); }
