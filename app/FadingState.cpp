#include "app/FadingState.h"

#if __has_include("render/Model.h")
#include "render/Model.h"
#define MOXOLAR_HAVE_MODEL 1
#endif

void FadingState::Initialise(Model& model, float seconds) {
    model_ = &model;
    timer_.Set(seconds);
}

void FadingState::Enter() {
    SetTransparency(1.0f);
    timer_.Reset();
}

void FadingState::Update(float dt) {
    SetTransparency(1.0f - timer_.AsFraction());
    timer_.Advance(dt);
}

void FadingState::Leave() { SetTransparency(0.0f); }

void FadingState::SetTransparency(float alpha) {
#ifdef MOXOLAR_HAVE_MODEL
    if (model_) model_->SetTransparency(alpha);
#else
    // The rendering layer's Model (render/Model.h) is not built yet: nothing to fade.
    (void)alpha;
#endif
}
