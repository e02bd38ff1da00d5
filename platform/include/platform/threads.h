// Threads, sleeping and semaphores.
//
// The game shares data between its main thread and its loader threads without locks, which
// is sound only because game code on two threads never runs at the same time. One CPU token
// keeps that rule: the thread holding it runs game code. The main thread gives the token up
// only while it sleeps, waits for the retrace or waits on a semaphore; a loader thread gives
// it back at its yield points (every disc-file operation is one) and when it ends or waits.
// In the headless backend this hand-over is a deterministic scheduler: each wait of the main
// thread lets the loader run exactly to its next yield point, so tests see the same frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace plat {

using ThreadFunction = int (*)(void* argument);

class Thread {
public:
    // Starts fn(argument) on a new thread. stackHint is the console's stack size; every thread
    // gets at least 8 MB. The new thread runs only when the main thread waits. Null on failure.
    // Destroy the object only once the thread has finished or stopped (a headless thread that
    // has not is taken off the schedule and never runs again).
    static std::unique_ptr<Thread> Start(ThreadFunction fn, void* argument, size_t stackHint, const char* name);
    virtual ~Thread() = default;
    // Non-blocking: true once the function has returned, with its result in *result.
    virtual bool Poll(int* result) = 0;
    // Blocks the caller (giving up the token) until the function has returned. A thread that
    // stopped itself (StopThisThread) never returns: Join gives false at once for it. Headless:
    // also false, with a message, when the thread waits for a semaphore nothing can post.
    virtual bool Join() = 0;
    // True when the thread stopped itself for ever.
    virtual bool IsStopped() const = 0;
};

// Stops the calling thread for ever after printing why to stderr (a required file is missing).
// The main thread goes on. Called on the main thread it prints and ends the process with status 1.
[[noreturn]] void StopThisThread(const char* why);

// Sleeps the calling thread; the main thread gives up the CPU token meanwhile.
void SleepNs(uint64_t ns);

// A loader thread's chance to hand the CPU back to a main thread that wants it.
void YieldPoint();

bool IsMainThread();

class Semaphore {
public:
    explicit Semaphore(int initial = 0);
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;
    void Post();
    // Gives up the CPU token while blocked. Headless main thread: when no loader can run to post
    // it, the program ends with a message rather than hang.
    void Wait();
    bool TryWait();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
