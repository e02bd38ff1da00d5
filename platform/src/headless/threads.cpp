// Headless threads: a baton passed between the main thread and the loader threads, so exactly
// one runs at a time and the order is fixed: each main-thread wait runs every runnable loader,
// in the order they were started, to its next yield point.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "disc_reads_backend.h"
#include "internal.h"
#include "platform/log.h"
#include "platform/testing/clock.h"
#include "threads_backend.h"

namespace plat::detail {
namespace {

struct Scheduler {
    std::mutex m;
    std::condition_variable cv;
    LoaderThread* running = nullptr;  // null: the main thread has the baton
    std::vector<std::shared_ptr<LoaderThread>> threads;
};
Scheduler& Sched() {
    static Scheduler* s = new Scheduler;  // never destroyed: parked threads may still wait on it
    return *s;
}

// A loader thread hands the baton back to the main thread and waits until it is its turn.
void HandBack(LoaderThread& self, SemCore* blockedOn = nullptr) {
    Scheduler& s = Sched();
    std::unique_lock<std::mutex> lock(s.m);
    self.blockedOn = blockedOn;
    s.running = nullptr;
    s.cv.notify_all();
    s.cv.wait(lock, [&] { return s.running == &self; });
    self.blockedOn = nullptr;
}

class BatonThreads final : public ThreadsBackend {
public:
    void Admit(const std::shared_ptr<LoaderThread>& thread) override {
        std::lock_guard<std::mutex> lock(Sched().m);
        Sched().threads.push_back(thread);
    }

    // A thread that never finished is taken off the schedule; it will not run again.
    void Dismiss(const std::shared_ptr<LoaderThread>& thread) override {
        Scheduler& s = Sched();
        std::lock_guard<std::mutex> lock(s.m);
        s.threads.erase(std::remove(s.threads.begin(), s.threads.end(), thread), s.threads.end());
    }

    void Run(LoaderThread& self) override {
        Scheduler& s = Sched();
        {
            std::unique_lock<std::mutex> lock(s.m);
            s.cv.wait(lock, [&] { return s.running == &self; });
        }
        int r = self.fn(self.argument);
        std::lock_guard<std::mutex> lock(s.m);
        self.result = r;
        self.done = true;
        s.running = nullptr;
        s.cv.notify_all();
    }

    bool Join(LoaderThread& thread) override {
        while (true) {
            if (thread.done) return true;
            if (thread.stopped) return false;
            if (LoaderThread* self = CurrentLoader()) {
                HandBack(*self);
            } else if (!HeadlessRunLoaders()) {
                Error("moxolar: thread \"%s\" can never finish (it waits for something nothing posts)\n",
                      thread.name.c_str());
                return false;
            }
        }
    }

    void Stop(LoaderThread& self) override {
        Scheduler& s = Sched();
        std::lock_guard<std::mutex> lock(s.m);
        self.stopped = true;
        s.running = nullptr;
        s.cv.notify_all();
    }

    void Yield(LoaderThread& self) override { HandBack(self); }

    void Sleep(LoaderThread* self, uint64_t ns) override {
        if (self) {
            HandBack(*self);
            return;
        }
        testing::FakeClockAdvance(ns);
        HeadlessRunLoaders();
    }

    void Wait(LoaderThread* self, SemCore& semaphore) override {
        if (self) {
            while (!semaphore.TryTake()) HandBack(*self, &semaphore);
            return;
        }
        while (!semaphore.TryTake()) {
            if (!HeadlessRunLoaders()) {
                Error("moxolar: the main thread waits on a semaphore that nothing can post\n");
                std::fflush(nullptr);
                std::abort();
            }
        }
    }
};

}  // namespace

static bool RunLoadersOnce();

bool HeadlessRunLoaders() {
    bool ran = RunLoadersOnce();
    MainThreadWaited();  // asynchronous reads complete and report at the main thread's waits
    return ran;
}

static bool RunLoadersOnce() {
    Scheduler& s = Sched();
    std::unique_lock<std::mutex> lock(s.m);
    // The threads of this round, in a list the calling thread keeps from round to round so that
    // a poll allocates nothing.
    thread_local std::vector<std::shared_ptr<LoaderThread>> round;
    round.assign(s.threads.begin(), s.threads.end());
    bool ran = false;
    for (const auto& st : round) {
        if (st->done || st->stopped) continue;
        if (std::find(s.threads.begin(), s.threads.end(), st) == s.threads.end()) continue;
        if (st->blockedOn && !st->blockedOn->Available()) continue;
        s.running = st.get();
        s.cv.notify_all();
        s.cv.wait(lock, [&] { return s.running == nullptr; });
        ran = true;
    }
    round.clear();
    s.threads.erase(std::remove_if(s.threads.begin(), s.threads.end(),
                                   [](const std::shared_ptr<LoaderThread>& st) { return st->done || st->stopped; }),
                    s.threads.end());
    return ran;
}

ThreadsBackend& HeadlessThreads() {
    // Never destroyed: a detached thread started just before the program ends may only reach
    // its backend after static destruction.
    static BatonThreads* threads = new BatonThreads;
    return *threads;
}

}  // namespace plat::detail
