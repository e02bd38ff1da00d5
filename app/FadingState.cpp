/*
 * Drives a model's transparency from a timer: Initialise sets up both, Enter restarts the fade and
 * Update steps it.
 */
#include "app/FadingState.h"

#include "render/Model.h"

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

// Update sets the value before advancing the timer, so its last call can stop short of 0.
void FadingState::Leave() { SetTransparency(0.0f); }

void FadingState::SetTransparency(float alpha) {
    if (model_) model_->SetTransparency(alpha);
}
