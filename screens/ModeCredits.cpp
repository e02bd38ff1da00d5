/*
 * Reads a text file into lines and scrolls them up the screen with a fixed ring of reusable texts.
 * Load fills the lines, NonLoadingEnter builds the ring, and an update moves the texts in use,
 * places at most one new line at the bottom and retires at most one at the top. The texts in use
 * run from the head up to, but not including, the tail, so equal indexes mean an empty ring, and
 * that ends the screen.
 */
#include "screens/ModeCredits.h"

#include <cstring>

#include "audio/SoundEffectIds.h"
#include "input/Controller.h"
#include "input/GamePad.h"
#include "input/PadConfig.h"
#include "match/GameParameters.h"
#include "platform/disc.h"
#include "platform/log.h"
#include "render/Camera.h"
#include "screens/ScreenMedia.h"
#include "screens/ScreenPads.h"
#include "screens/StarsMovie.h"
#include "ui/Strings.h"
#include "ui/Text.h"

// Lines start below the bottom edge so that they scroll into view: a screen 480 high gives 500.
const float ModeCredits::k_fStartHeight = static_cast<float>(GameParameters::s_ScreenHeight) + 20.0f;

// The index is the language number, so the order must match the string table's languages.
const char* const ModeCredits::s_pFiles[5] = {"GameData/credits_uk.txt", "GameData/credits_fr.txt",
                                              "GameData/credits_de.txt", "GameData/credits_it.txt",
                                              "GameData/credits_es.txt"};

namespace {
bool IsBlank(const std::string& line) { return creditsline::Parse(line.c_str()).blank; }
bool IsTrailingSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

ModeCredits::~ModeCredits() {
    // A load may still be filling the lines, so it is waited for before anything is freed.
    WaitForLoad();
    DeleteTexts();
}

void ModeCredits::Load() {
    screens::LoadStarsMovie();
    media::PlayMusic(eMusicMenu, true);
    LoadCredits();
}

void ModeCredits::LoadCredits() {
    const int language = Strings::GetLanguage();
    // A language number outside 0-4 falls back to the first file.
    LoadCreditsFile(s_pFiles[language >= 0 && language < 5 ? language : 0]);
}

void ModeCredits::LoadCreditsFile(const char* fileName) {
    m_Lines.clear();
    plat::DiscFile file;
    if (!file.Open(fileName, "r", plat::kMaxTextFileBytes)) return;
    char buffer[kLineBuffer];
    int number = 0;
    while (file.Gets(buffer, sizeof buffer) != nullptr) {
        ++number;
        std::string line(buffer);
        // Trailing white space goes while the line is longer than two characters, so a line of
        // one character and its newline keeps both.
        while (line.size() > 2 && IsTrailingSpace(line.back())) line.pop_back();
        // A ring text shows 80 characters; a longer line is cut, not let run past its text.
        const size_t prefix = static_cast<size_t>(creditsline::Parse(line.c_str()).text - line.c_str());
        if (line.size() - prefix > static_cast<size_t>(kTextRoom)) {
            plat::Error("%s: line %d has %d characters to show; only the first %d are shown\n", fileName, number,
                        static_cast<int>(line.size() - prefix), kTextRoom);
            // The styling prefix is not shown and does not use up room: with a prefix of one
            // character, 81 characters are kept.
            line.resize(prefix + kTextRoom);
        }
        m_Lines.push_back(std::move(line));
    }
    file.Close();
}

void ModeCredits::DeleteTexts() {
    for (Text*& text : m_apRing) {
        delete text;
        text = nullptr;
    }
}

void ModeCredits::NonLoadingEnter() {
    m_bFinished = false;
    m_pPad = screens::Pad0();
    if (m_pPad) m_pPad->SetConfig(GetOrvikLeftHandPadConfig());
    // Frees the texts of an earlier entry, which the new ones would otherwise overwrite and leak.
    DeleteTexts();
    for (Text*& text : m_apRing) {
        text = new Text(kTextRoom, 1.0f, nullptr);
        if (text) text->Hide();
    }
    m_iNextLine = 0;
    m_iHead = m_iTail = 0;
    // Makes the first line due in the first ScrollCredits. Were it lower, the ring would still be
    // empty at the end of that call and the screen would finish at once.
    m_fNextLineY = k_fStartHeight;
    media::PrepareBlend();
}

void ModeCredits::NonLoadingUpdate(float dt) {
    if (m_pPad != nullptr) {
        for (int c = 0; c < Controller::CF_COUNT; ++c) {
            if (m_pPad->IsFunctionActive(static_cast<Controller::CONTROL_FUNCTION>(c))) m_bFinished = true;
        }
    }
    media::AdvanceMovie(dt);
    ScrollCredits(dt);
    Render();
}

void ModeCredits::PlaceLine(const std::string& line, float y) {
    Text* text = m_apRing[m_iTail];
    m_iTail = (m_iTail + 1) % kRingTexts;
    const creditsline::Style style = creditsline::Parse(line.c_str());
    if (text != nullptr) {
        text->SetText(style.text, style.scale);
        text->SetColour(style.r, style.g, style.b, 1.0f);
        const float x = (static_cast<float>(GameParameters::GetScreenWidth()) - text->width) * 0.5f;
        text->SetPosition(eng::Vec3f(x, y, 0.0f));
        text->Show();
    }
    // Counted from this line's own place, not from the start height, so a frame's overshoot does
    // not alter the spacing: a full-size line placed at 499.2 puts the next at 519.2.
    m_fNextLineY = y + kLineSpacing * style.scale;
}

void ModeCredits::ScrollCredits(float dt) {
    const float step = kScrollSpeed * dt;
    for (int i = m_iHead; i != m_iTail; i = (i + 1) % kRingTexts) {
        if (Text* text = m_apRing[i]) text->position.y -= step;
    }
    if (LinesRemain()) {
        m_fNextLineY -= step;
        if (m_fNextLineY <= k_fStartHeight) {
            float y = m_fNextLineY;
            const std::string* line = &m_Lines[m_iNextLine++];
            // Blank lines take no text from the ring and just push the next line down: with 499.2
            // due, two blanks place the following line at 539.2. If the file ends in blanks, the
            // scan stops with nothing placed.
            while (IsBlank(*line)) {
                if (!LinesRemain()) return;
                line = &m_Lines[m_iNextLine++];
                y += kLineSpacing;
            }
            PlaceLine(*line, y);
        }
    }
    Text* head = m_apRing[m_iHead];
    // Lines are placed from top to bottom, so the head is the highest and the one that has to be
    // tested.
    if (m_iHead != m_iTail && head != nullptr && head->IsVisible() && head->position.y < kLeaveAbove) {
        head->Hide();
        m_iHead = (m_iHead + 1) % kRingTexts;
    }
    // This also holds on the first call when there are no lines, so a missing file ends the screen
    // instead of leaving it empty.
    if (m_iHead == m_iTail) m_bFinished = true;
}

void ModeCredits::Render() {
    Camera::BeginRender();
    Camera::ClearScreen();
    media::RenderMovie();
    Text::BeginRender();
    for (int i = m_iHead; i != m_iTail; i = (i + 1) % kRingTexts) {
        if (Text* text = m_apRing[i]) text->Render();
    }
    Text::EndRender();
    Camera::EndRender();
}

void ModeCredits::Leave() {
    media::UnloadMovie();
    DeleteTexts();
    m_Lines.clear();
    m_Lines.shrink_to_fit();
    m_iNextLine = 0;
    m_iHead = m_iTail = 0;
    m_pPad = nullptr;
}
