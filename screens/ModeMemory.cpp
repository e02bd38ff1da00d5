/*
 * Wraps a sequence of card screens in a movie screen: Load creates the save data and the movie,
 * NonLoadingEnter builds the sequence, and Leave takes all of it down again.
 */
#include "screens/ModeMemory.h"

#include "memcard/MemoryCardScreens.h"
#include "memcard/SaveManager.h"
#include "render/Camera.h"
#include "screens/ScreenMedia.h"

ModeMemory::~ModeMemory() {
    WaitForLoad();
    // Covers a screen destroyed in mid-visit; after Leave the pointer is null and the delete does
    // nothing.
    delete m_pSequence;
    MemoryCard::DeleteLoadSaveData();
}

void ModeMemory::Load() {
    MemoryCard::CreateLoadSaveData();
    media::LoadMovie("Stars", true, media::kSlideMovie);
    media::SetFrameRate(4);
}

void ModeMemory::NonLoadingEnter() {
    delete m_pSequence;
    // Built now, so that their texts are in the language current for this visit.
    m_pSequence = new InitialMemoryCardSequence();
    m_pSequence->MakeLinks();
    m_pSequence->SetState(m_pSequence->detect);
    // Neither setter brings START_UP back, so once a save or load was asked for, later visits take
    // this path too.
    if (m_Purpose != START_UP) {
        m_pSequence->detect->purpose = m_Purpose;
        // Cards are managed in the console's menu only at start-up.
        m_pSequence->deviceFull->noManageOption = true;
    }
    media::PrepareBlend();
}

void ModeMemory::NonLoadingUpdate(float dt) {
    media::AdvanceMovie(dt);
    Camera::BeginRender();
    Camera::ClearScreen();
    media::RenderMovie();
    if (m_pSequence != nullptr) m_pSequence->Update(dt);
    Camera::EndRender();
}

// A missing sequence counts as finished, so the screen cannot hang without one.
bool ModeMemory::IsNonLoadingStateFinished() const { return m_pSequence == nullptr || m_pSequence->IsFinished(); }

void ModeMemory::Leave() {
    media::UnloadMovie();
    if (m_pSequence != nullptr) m_pSequence->SetState(nullptr);
    delete m_pSequence;
    m_pSequence = nullptr;
    MemoryCard::DeleteLoadSaveData();
}
