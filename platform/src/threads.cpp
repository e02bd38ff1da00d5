// Threads under the CPU-token rule, sleeping and semaphores.
//
// Real backend: one token (a mutex-guarded flag). The main thread holds it from the start and
// gives it up only inside its waits; a loader thread needs it to run and hands it back at a
// yield point as soon as the main thread wants it again.
// Headless backend: a baton passed between the main thread and the loader threads, so exactly
// one runs at a time and the order is fixed: each main-thread wait runs every runnable loader,
// in the order they were started, to its next yield point.
#include "platform/threads.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "internal.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/testing/clock.h"

namespace plat {
namespace {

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

// Loader threads need far more than the console's 8 KB or 16 KB here (the C library, the
// sanitizers and the model loaders all want room).
constexpr size_t kSafeStackBytes = size_t(8) << 20;

const std::thread::id g_mainId = std::this_thread::get_id();

struct ThreadState {
    ThreadFunction fn = nullptr;
    void* argument = nullptr;
    std::string name;
    bool headless = false;
    std::atomic<bool> done{false};
    std::atomic<bool> stopped{false};
    std::atomic<int> result{0};
    SemCore* blockedOn = nullptr;  // headless, guarded by the scheduler's mutex
    std::mutex m;                          // real: Join waits on cv
    std::condition_variable cv;
};

thread_local ThreadState* t_self = nullptr;  // set on loader threads
thread_local bool t_loaderHoldsToken = false;
bool g_mainHoldsToken = true;  // touched only by the main thread

bool OnMainThread() { return t_self == nullptr && std::this_thread::get_id() == g_mainId; }

// ---- real backend: the CPU token ----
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

// ---- headless backend: the baton ----
struct Scheduler {
    std::mutex m;
    std::condition_variable cv;
    ThreadState* running = nullptr;  // null: the main thread has the baton
    std::vector<std::shared_ptr<ThreadState>> threads;
};
Scheduler& Sched() {
    static Scheduler* s = new Scheduler;  // never destroyed, as the token
    return *s;
}

// A loader thread hands the baton back to the main thread and waits until it is its turn.
void HeadlessYield(SemCore* blockedOn = nullptr) {
    Scheduler& s = Sched();
    std::unique_lock<std::mutex> lock(s.m);
    t_self->blockedOn = blockedOn;
    s.running = nullptr;
    s.cv.notify_all();
    s.cv.wait(lock, [&] { return s.running == t_self; });
    t_self->blockedOn = nullptr;
}

[[noreturn]] void ParkForever() {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}

void* Trampoline(void* p) {
    std::shared_ptr<ThreadState> st = std::move(*static_cast<std::shared_ptr<ThreadState>*>(p));
    delete static_cast<std::shared_ptr<ThreadState>*>(p);
    t_self = st.get();
    if (st->headless) {
        Scheduler& s = Sched();
        {
            std::unique_lock<std::mutex> lock(s.m);
            s.cv.wait(lock, [&] { return s.running == st.get(); });
        }
        int r = st->fn(st->argument);
        std::lock_guard<std::mutex> lock(s.m);
        st->result = r;
        st->done = true;
        s.running = nullptr;
        s.cv.notify_all();
    } else {
        AcquireToken(false);
        t_loaderHoldsToken = true;
        int r = st->fn(st->argument);
        {
            std::lock_guard<std::mutex> lock(st->m);
            st->result = r;
            st->done = true;
        }
        st->cv.notify_all();
        t_loaderHoldsToken = false;
        ReleaseToken();
    }
    return nullptr;
}

class ThreadImpl final : public Thread {
public:
    explicit ThreadImpl(std::shared_ptr<ThreadState> st) : st_(std::move(st)) {}
    ~ThreadImpl() override {
        // A headless thread that never finished is taken off the schedule; it will not run again.
        if (st_->headless && !st_->done) {
            Scheduler& s = Sched();
            std::lock_guard<std::mutex> lock(s.m);
            s.threads.erase(std::remove(s.threads.begin(), s.threads.end(), st_), s.threads.end());
        }
    }
    bool Poll(int* result) override {
        if (!st_->done) return false;
        if (result) *result = st_->result;
        return true;
    }
    bool Join() override {
        if (st_->headless) {
            while (true) {
                if (st_->done) return true;
                if (st_->stopped) return false;
                if (t_self) {
                    HeadlessYield();
                } else if (!detail::HeadlessRunLoaders()) {
                    Error("moxolar: thread \"%s\" can never finish (it waits for something nothing posts)\n",
                          st_->name.c_str());
                    return false;
                }
            }
        }
        if (st_->done) return true;
        if (st_->stopped) return false;
        detail::TokenReleased released;
        std::unique_lock<std::mutex> lock(st_->m);
        st_->cv.wait(lock, [&] { return st_->done || st_->stopped; });
        return st_->done;
    }
    bool IsStopped() const override { return st_->stopped; }

private:
    std::shared_ptr<ThreadState> st_;
};

}  // namespace

struct Semaphore::Impl : SemCore {};

namespace detail {

TokenReleased::TokenReleased() {
    if (Headless()) return;
    if (t_self) {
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
    if (t_self) {
        AcquireToken(false);
        t_loaderHoldsToken = true;
    } else {
        AcquireToken(true);
        g_mainHoldsToken = true;
    }
}

bool HeadlessRunLoaders() {
    Scheduler& s = Sched();
    std::unique_lock<std::mutex> lock(s.m);
    std::vector<std::shared_ptr<ThreadState>> round = s.threads;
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
    s.threads.erase(std::remove_if(s.threads.begin(), s.threads.end(),
                                   [](const std::shared_ptr<ThreadState>& st) { return st->done || st->stopped; }),
                    s.threads.end());
    return ran;
}

}  // namespace detail

std::unique_ptr<Thread> Thread::Start(ThreadFunction fn, void* argument, size_t stackHint, const char* name) {
    if (!fn) return nullptr;
    auto st = std::make_shared<ThreadState>();
    st->fn = fn;
    st->argument = argument;
    st->name = name ? name : "thread";
    st->headless = detail::Headless();

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, std::max(stackHint, kSafeStackBytes));
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (st->headless) {
        std::lock_guard<std::mutex> lock(Sched().m);
        Sched().threads.push_back(st);
    }
    auto* handoff = new std::shared_ptr<ThreadState>(st);
    pthread_t id;
    int rc = pthread_create(&id, &attr, Trampoline, handoff);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete handoff;
        if (st->headless) {
            std::lock_guard<std::mutex> lock(Sched().m);
            auto& v = Sched().threads;
            v.erase(std::remove(v.begin(), v.end(), st), v.end());
        }
        Error("moxolar: cannot start thread \"%s\"\n", st->name.c_str());
        return nullptr;
    }
    return std::make_unique<ThreadImpl>(std::move(st));
}

void StopThisThread(const char* why) {
    ThreadState* self = t_self;
    Error("moxolar: %s%s%s stopped: %s\n", self ? "thread \"" : "", self ? self->name.c_str() : "the game",
          self ? "\"" : "", why ? why : "(no reason given)");
    if (!self) {
        if (OnMainThread()) {
            std::fflush(nullptr);
            std::_Exit(1);
        }
        ParkForever();
    }
    if (self->headless) {
        Scheduler& s = Sched();
        std::lock_guard<std::mutex> lock(s.m);
        self->stopped = true;
        s.running = nullptr;
        s.cv.notify_all();
    } else {
        {
            std::lock_guard<std::mutex> lock(self->m);
            self->stopped = true;
        }
        self->cv.notify_all();
        if (t_loaderHoldsToken) {
            t_loaderHoldsToken = false;
            ReleaseToken();
        }
    }
    ParkForever();
}

void SleepNs(uint64_t ns) {
    if (t_self && t_self->headless) {
        HeadlessYield();
        return;
    }
    if (detail::Headless() && OnMainThread()) {
        testing::FakeClockAdvance(ns);
        detail::HeadlessRunLoaders();
        return;
    }
    detail::TokenReleased released;
    std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
}

void YieldPoint() {
    if (!t_self) return;
    if (t_self->headless) {
        HeadlessYield();
        return;
    }
    if (t_loaderHoldsToken && TheToken().mainWants) {
        ReleaseToken();
        AcquireToken(false);
    }
}

bool IsMainThread() { return OnMainThread(); }

Semaphore::Semaphore(int initial) : impl_(std::make_unique<Impl>()) { impl_->count = initial > 0 ? initial : 0; }
Semaphore::~Semaphore() = default;

void Semaphore::Post() {
    {
        std::lock_guard<std::mutex> lock(impl_->m);
        ++impl_->count;
    }
    impl_->cv.notify_all();
}

bool Semaphore::TryWait() { return impl_->TryTake(); }

void Semaphore::Wait() {
    if (t_self && t_self->headless) {
        while (!impl_->TryTake()) HeadlessYield(impl_.get());
        return;
    }
    if (detail::Headless() && OnMainThread()) {
        while (!impl_->TryTake()) {
            if (!detail::HeadlessRunLoaders()) {
                Error("moxolar: the main thread waits on a semaphore that nothing can post\n");
                std::fflush(nullptr);
                std::abort();
            }
        }
        return;
    }
    detail::TokenReleased released;
    std::unique_lock<std::mutex> lock(impl_->m);
    impl_->cv.wait(lock, [&] { return impl_->count > 0; });
    --impl_->count;
}

}  // namespace plat
