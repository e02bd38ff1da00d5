// Threads, sleeping and semaphores: the threads themselves, with each call sent to the backend
// that keeps the CPU-token rule for the thread it concerns (see threads_backend.h).
#include "platform/threads.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "backends.h"
#include "internal.h"
#include "platform/log.h"
#include "threads_backend.h"

namespace plat {
namespace {

using detail::LoaderThread;

// Loader threads need far more than the console's 8 KB or 16 KB here (the C library, the
// sanitizers and the model loaders all want room).
constexpr size_t kSafeStackBytes = size_t(8) << 20;

const std::thread::id g_mainId = std::this_thread::get_id();

thread_local LoaderThread* t_self = nullptr;  // set on loader threads

[[noreturn]] void ParkForever() {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}

void* Trampoline(void* p) {
    std::shared_ptr<LoaderThread> st = std::move(*static_cast<std::shared_ptr<LoaderThread>*>(p));
    delete static_cast<std::shared_ptr<LoaderThread>*>(p);
    t_self = st.get();
    st->backend->Run(*st);
    return nullptr;
}

// A finished thread is joined (by Join or the destructor), so none is still on its way out when
// the program ends: the leak check at exit stops every thread and can crash on one that is
// exiting. A thread unfinished when its object goes (stopped for ever) is left detached.
class ThreadImpl final : public Thread {
public:
    ThreadImpl(std::shared_ptr<LoaderThread> st, pthread_t id) : st_(std::move(st)), id_(id) {}
    ~ThreadImpl() override {
        if (st_->done) {
            Reap();
        } else {
            st_->backend->Dismiss(st_);
            pthread_detach(id_);
        }
    }
    bool Poll(int* result) override {
        if (!st_->done) return false;
        if (result) *result = st_->result;
        return true;
    }
    bool Join() override {
        if (!st_->backend->Join(*st_)) return false;
        Reap();
        return true;
    }
    bool IsStopped() const override { return st_->stopped; }

private:
    // Waits for the last steps of a thread whose function has returned: it has handed the CPU
    // back already and only unwinds.
    void Reap() {
        if (joined_) return;
        joined_ = true;
        pthread_join(id_, nullptr);
    }

    std::shared_ptr<LoaderThread> st_;
    pthread_t id_;
    bool joined_ = false;
};

}  // namespace

struct Semaphore::Impl : detail::SemCore {};

LoaderThread* detail::CurrentLoader() { return t_self; }
bool detail::OnMainThread() { return t_self == nullptr && std::this_thread::get_id() == g_mainId; }

std::unique_ptr<Thread> Thread::Start(ThreadFunction fn, void* argument, size_t stackHint, const char* name) {
    if (!fn) return nullptr;
    auto st = std::make_shared<LoaderThread>();
    st->fn = fn;
    st->argument = argument;
    st->name = name ? name : "thread";
    st->backend = &detail::Threads();

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, std::max(stackHint, kSafeStackBytes));
    st->backend->Admit(st);
    auto* handoff = new std::shared_ptr<LoaderThread>(st);
    pthread_t id;
    int rc = pthread_create(&id, &attr, Trampoline, handoff);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete handoff;
        st->backend->Dismiss(st);
        Error("moxolar: cannot start thread \"%s\"\n", st->name.c_str());
        return nullptr;
    }
    return std::make_unique<ThreadImpl>(std::move(st), id);
}

void StopThisThread(const char* why) {
    LoaderThread* self = t_self;
    Error("moxolar: %s%s%s stopped: %s\n", self ? "thread \"" : "", self ? self->name.c_str() : "the game",
          self ? "\"" : "", why ? why : "(no reason given)");
    if (!self) {
        if (detail::OnMainThread()) {
            std::fflush(nullptr);
            std::_Exit(1);
        }
        ParkForever();
    }
    self->backend->Stop(*self);
    ParkForever();
}

void SleepNs(uint64_t ns) {
    if (t_self)
        t_self->backend->Sleep(t_self, ns);
    else if (detail::OnMainThread())
        detail::Threads().Sleep(nullptr, ns);
    else
        std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
}

void YieldPoint() {
    if (t_self) t_self->backend->Yield(*t_self);
}

bool IsMainThread() { return detail::OnMainThread(); }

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
    if (t_self) {
        t_self->backend->Wait(t_self, *impl_);
    } else if (detail::OnMainThread()) {
        detail::Threads().Wait(nullptr, *impl_);
    } else {
        std::unique_lock<std::mutex> lock(impl_->m);
        impl_->cv.wait(lock, [&] { return impl_->count > 0; });
        --impl_->count;
    }
}

}  // namespace plat
