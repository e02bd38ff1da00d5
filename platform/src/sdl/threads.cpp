// Real threads under one CPU token (a mutex-guarded flag). The main thread holds it from the
// start and gives it up only inside its waits; a loader thread needs it to run and hands it
// back at a yield point as soon as the main thread wants it again.
#include <chrono>
#include <thread>

#include "disc_reads_backend.h"
#include "internal.h"
#include "threads_backend.h"

namespace plat::detail {
namespace {

thread_local bool t_loaderHoldsToken = false;
bool g_mainHoldsToken = true;  // touched only by the main thread

struct Token {
    std::mutex m;
    std::condition_variable cv;
    bool held = true;  // the main thread starts with it
    std::atomic<bool> mainWants{false};
};
Token& TheToken() {
    static Token* token = new Token;  // never destroyed: parked threads may still wait on it
    return *token;
}

void AcquireToken(bool main) {
    Token& t = TheToken();
    std::unique_lock<std::mutex> lock(t.m);
    if (main) {
        t.mainWants = true;
        t.cv.wait(lock, [&] { return !t.held; });
        t.mainWants = false;
    } else {
        t.cv.wait(lock, [&] { return !t.held && !t.mainWants; });
    }
    t.held = true;
}

void ReleaseToken() {
    Token& t = TheToken();
    {
        std::lock_guard<std::mutex> lock(t.m);
        t.held = false;
    }
    t.cv.notify_all();
}

class TokenThreads final : public ThreadsBackend {
public:
    void Admit(const std::shared_ptr<LoaderThread>&) override {}
    void Dismiss(const std::shared_ptr<LoaderThread>&) override {}

    void Run(LoaderThread& self) override {
        AcquireToken(false);
        t_loaderHoldsToken = true;
        int r = self.fn(self.argument);
        {
            std::lock_guard<std::mutex> lock(self.m);
            self.result = r;
            self.done = true;
        }
        self.cv.notify_all();
        t_loaderHoldsToken = false;
        ReleaseToken();
    }

    bool Join(LoaderThread& thread) override {
        if (thread.done) return true;
        if (thread.stopped) return false;
        TokenReleased released;
        std::unique_lock<std::mutex> lock(thread.m);
        thread.cv.wait(lock, [&] { return thread.done || thread.stopped; });
        return thread.done;
    }

    void Stop(LoaderThread& self) override {
        {
            std::lock_guard<std::mutex> lock(self.m);
            self.stopped = true;
        }
        self.cv.notify_all();
        if (t_loaderHoldsToken) {
            t_loaderHoldsToken = false;
            ReleaseToken();
        }
    }

    void Yield(LoaderThread&) override {
        if (t_loaderHoldsToken && TheToken().mainWants) {
            ReleaseToken();
            AcquireToken(false);
        }
    }

    void Sleep(LoaderThread*, uint64_t ns) override {
        TokenReleased released;
        std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
    }

    void Wait(LoaderThread*, SemCore& semaphore) override {
        TokenReleased released;
        std::unique_lock<std::mutex> lock(semaphore.m);
        semaphore.cv.wait(lock, [&] { return semaphore.count > 0; });
        --semaphore.count;
    }
};

}  // namespace

TokenReleased::TokenReleased() {
    if (CurrentLoader()) {
        if (!t_loaderHoldsToken) return;
        t_loaderHoldsToken = false;
    } else if (OnMainThread()) {
        if (!g_mainHoldsToken) return;
        g_mainHoldsToken = false;
    } else {
        return;
    }
    released_ = true;
    ReleaseToken();
}

TokenReleased::~TokenReleased() {
    if (!released_) return;
    if (CurrentLoader()) {
        AcquireToken(false);
        t_loaderHoldsToken = true;
    } else {
        AcquireToken(true);
        g_mainHoldsToken = true;
        MainThreadWaited();  // asynchronous reads report at the main thread's waits
    }
}

ThreadsBackend& SdlThreads() {
    // Never destroyed: a detached thread started just before the program ends may only reach
    // its backend after static destruction.
    static TokenThreads* threads = new TokenThreads;
    return *threads;
}

}  // namespace plat::detail
