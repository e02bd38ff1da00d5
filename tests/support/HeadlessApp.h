// The application on the headless platform, with pads of its own, begun on a sequence that
// runs one screen: the frame loop one frame at a time, as the application's and the pads'
// frame-loop tests drive it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/StateSequence.h"
#include "app/ZuziDaz.h"
#include "input/ControllerManager.h"
#include "platform/console.h"
#include "platform/testing/console.h"

class HeadlessApp {
public:
    HeadlessApp() = default;
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;
    ~HeadlessApp() { Stop(); }

    // Makes and creates the application and begins its frame loop on a sequence (owned by the
    // application) whose current state is screen. The screen must outlive Stop.
    void Start(State& screen) {
        Stop();
        pads_ = std::make_unique<ControllerManager>();
        app_ = std::make_unique<ZuziDaz>();
        app_->SetControllerManager(*pads_);
        app_->create();
        auto* sequence = new StateSequence();
        sequence->SetState(&screen);
        resetBefore_ = plat::testing::SystemResetRequested();
        ASSERT_TRUE(app_->BeginRun(sequence));
    }
    // The orderly end after the loop (unless a reset has run it already), then Destroy. The
    // platform's reset flag stays set once any run has ended, so only a reset asked for during
    // this run counts.
    void Stop() {
        if (!app_) return;
        if (resetBefore_ || !plat::testing::SystemResetRequested()) app_->EndRun();
        app_->Destroy();
        app_.reset();
        pads_.reset();
    }

    // Frames until quit, at most n; the number run.
    int RunFrames(int n) {
        int i = 0;
        while (i < n && !app_->m_bQuit) {
            app_->RunFrame();
            ++i;
        }
        return i;
    }

    bool IsStarted() const { return app_ != nullptr; }
    ZuziDaz* operator->() const { return app_.get(); }
    ZuziDaz& App() const { return *app_; }
    ControllerManager& Pads() const { return *pads_; }

private:
    std::unique_ptr<ControllerManager> pads_;
    std::unique_ptr<ZuziDaz> app_;
    bool resetBefore_ = false;
};
