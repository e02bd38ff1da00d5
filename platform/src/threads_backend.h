// What a threads backend does: keeps the CPU-token rule for the loader threads it started and
// for the main thread's waits. The front (threads.cpp) makes the threads and the semaphores and
// sends each call to the backend of the thread it concerns: a loader thread keeps the backend
// it was started under.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/threads.h"

namespace plat::detail {

class ThreadsBackend;

// A semaphore's count.
struct SemCore {
    std::mutex m;
    std::condition_variable cv;
    int count = 0;

    bool TryTake() {
        std::lock_guard<std::mutex> lock(m);
        if (count <= 0) return false;
        --count;
        return true;
    }
    bool Available() {
        std::lock_guard<std::mutex> lock(m);
        return count > 0;
    }
};

// A loader thread, as its backend sees it.
struct LoaderThread {
    ThreadFunction fn = nullptr;
    void* argument = nullptr;
    std::string name;
    ThreadsBackend* backend = nullptr;
    std::atomic<bool> done{false};
    std::atomic<bool> stopped{false};
    std::atomic<int> result{0};
    SemCore* blockedOn = nullptr;  // headless, guarded by the scheduler's mutex
    std::mutex m;                  // real: Join waits on cv
    std::condition_variable cv;
};

// The loader thread that calls, or null on any other thread.
LoaderThread* CurrentLoader();
bool OnMainThread();

class ThreadsBackend {
public:
    virtual ~ThreadsBackend() = default;
    // Before the thread is created (Admit) and when it could not be or its object is gone
    // unfinished (Dismiss).
    virtual void Admit(const std::shared_ptr<LoaderThread>& thread) = 0;
    virtual void Dismiss(const std::shared_ptr<LoaderThread>& thread) = 0;
    // On the new thread: runs its function under the rule and records the result.
    virtual void Run(LoaderThread& self) = 0;
    // Called by the main thread or another loader: true once thread has returned.
    virtual bool Join(LoaderThread& thread) = 0;
    // On a loader thread stopping itself for ever: it gives up the CPU (the front parks it).
    virtual void Stop(LoaderThread& self) = 0;
    // self: the calling loader thread of this backend, or null for the main thread.
    virtual void Yield(LoaderThread& self) = 0;
    virtual void Sleep(LoaderThread* self, uint64_t ns) = 0;
    virtual void Wait(LoaderThread* self, SemCore& semaphore) = 0;
};

ThreadsBackend& SdlThreads();
ThreadsBackend& HeadlessThreads();

}  // namespace plat::detail
