/*
 * Shows help pages read from a text file, each with up to three models, a heading, a message and a
 * sound. Load fills m_Pages, and NonLoadingEnter must come after it, because it walks the pages to
 * make their models in advance. GetHelp then puts the page at m_CurrentPage on screen by moving
 * models in and out of sight, and Next and Previous change that index and call it again. Leave
 * takes everything down, pages included, so another visit needs Load first.
 */
#include "screens/ModeHelp.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/TextFileLine.h"
#include "audio/SoundEffectIds.h"
#include "cube/ObjectGenerator.h"
#include "input/Controller.h"
#include "input/GamePad.h"
#include "input/PadConfig.h"
#include "match/GameParameters.h"
#include "platform/disc.h"
#include "platform/log.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/Model.h"
#include "render/ModelDefinition.h"
#include "render/ModelFactory.h"
#include "render/Scene.h"
#include "screens/CountLine.h"
#include "screens/MenuSound.h"
#include "screens/ScreenMedia.h"
#include "screens/ScreenPads.h"
#include "screens/ScreenTextLines.h"
#include "ui/Strings.h"
#include "ui/Text.h"
#include "ui/TextLayout.h"
#include "ui/TextMessage.h"

const char* const ModeHelp::s_helpFiles[5] = {"GameData/help_uk.txt", "GameData/help_fr.txt", "GameData/help_de.txt",
                                              "GameData/help_it.txt", "GameData/help_es.txt"};

namespace {

// The models' places: first, second (middle, nearer), third.
const eng::Vec3f kModelPositions[3] = {{1.7f, 0.0f, 6.0f}, {0.0f, 0.0f, 5.0f}, {-1.7f, 0.0f, 6.0f}};
constexpr float kSideTurnDegreesPerSecond = 180.0f;
// Behind the camera: where the models of the other pages wait.
const eng::Vec3f kOutOfSight{0.0f, 0.0f, -50.0f};

// The message box starts 80 lines above the bottom; a message of more than four lines starts
// higher, so that its last line still ends inside the frame.
float MessageTop(const char* message) {
    // With a height of 480, three lines could start as low as 480 - 12 - 48 = 420, so the usual
    // 400 stands; six lines give 480 - 12 - 120 = 348, and the box starts there.
    constexpr float kLineHeight = 24.0f;
    constexpr float kBottomMargin = 12.0f;
    textlayout::WrappedMessage wrapped;
    textlayout::WrapMessage(message, wrapped);
    const float height = static_cast<float>(GameParameters::GetScreenHeight());
    const float lowest = height - kBottomMargin - static_cast<float>(wrapped.lineCount - 1) * kLineHeight;
    return std::fmin(height - 80.0f, lowest);
}

// A negative id, the mark for an empty place, gives null without a lookup, as does an id that has
// no name.
ModelDefinition* DefinitionOf(int id) {
    const char* name = id >= 0 ? ObjectGenerator::GetObjectName(id) : nullptr;
    ModelDefinition* definition = nullptr;
    if (name != nullptr) ModelDefinitionManager::Get().Find(name, definition);
    return definition;
}

}  // namespace

// The load has to end before anything it fills is taken down. A scene still present means
// NonLoadingEnter ran without a Leave after it, so the cleanup is done here.
ModeHelp::~ModeHelp() {
    WaitForLoad();
    if (m_pScene != nullptr) Leave();
}

// The page parser keeps its own limits. They must equal the real table sizes, because
// ParsePageLine checks ids against them, the model cache is sized by them, and the texts are
// copied with a plain memcpy of the whole field.
static_assert(helpfile::kModelNames == ObjectGenerator::k_NameCount, "the model-name table");
static_assert(helpfile::kSpotSounds == eSpotSoundEffectCount, "the spot-effect table");
static_assert(helpfile::kTextChars == ModeHelpData::kTextChars &&
                  helpfile::kMessageChars == ModeHelpData::kMessageChars,
              "the page's fields");

bool ModeHelp::ParseCountLine(const char* line, int& count, const char* where) {
    return screens::ParseCountLine(line, kMaxPages, "page", "no pages", where, count);
}

// Works on a local page and assigns it last, so a line that is refused leaves the caller's page
// untouched. An id out of range costs only that model or sound; the rest of the page is still
// used.
bool ModeHelp::ParsePageLine(const char* line, ModeHelpData& page, const char* where) {
    helpfile::Page l;
    if (!helpfile::ParsePage(line, l)) return false;
    ModeHelpData p;
    for (int i = 0; i < 3; ++i) {
        p.objects[i] = l.ids[i] < 0 ? -1 : l.ids[i];
        if (l.ids[i] >= helpfile::kModelNames) {
            plat::Error("%s: object %d has no model (ids are 0-%d); none shown\n", where, l.ids[i],
                        helpfile::kModelNames - 1);
            p.objects[i] = -1;
        }
    }
    // The fourth id is the sound; as with the models, any negative number is stored as -1, for
    // none.
    p.sound = l.ids[3] < 0 ? -1 : l.ids[3];
    if (l.ids[3] >= helpfile::kSpotSounds) {
        plat::Error("%s: sound %d is not a spot effect (0-%d); none played\n", where, l.ids[3],
                    helpfile::kSpotSounds - 1);
        p.sound = -1;
    }
    if (l.textCut) plat::Error("%s: heading longer than %d characters; cut\n", where, ModeHelpData::kTextChars);
    if (l.messageCut) plat::Error("%s: message longer than %d characters; cut\n", where, ModeHelpData::kMessageChars);
    std::memcpy(p.text, l.text, sizeof p.text);
    std::memcpy(p.message, l.message, sizeof p.message);
    p.filled = true;
    page = p;
    return true;
}

// The declared count fixes the number of pages, and good lines fill them in order. A skipped line
// uses up no page: with three declared and the second line too long, the third and fourth lines
// become pages 1 and 2, counting from 0. Pages left over stay in m_Pages with filled false.
void ModeHelp::LoadHelp(const char* path) {
    m_Pages.clear();
    plat::DiscFile file;
    if (path == nullptr || !file.Open(path, "r", plat::kMaxTextFileBytes)) {
        plat::Error("help: cannot open %s; no pages\n", path ? path : "(none)");
        return;
    }
    char line[kLineBuffer];
    char where[96];
    bool tooLong = false;
    int lineNumber = 0;
    int count = 0;
    if (textfile::ReadLine(file, line, sizeof line, tooLong)) {
        ++lineNumber;
        std::snprintf(where, sizeof where, "%s:%d", path, lineNumber);
        // A first line that is too long leaves the count at 0, so no page line is read at all.
        if (!tooLong) ParseCountLine(line, count, where);
    }
    m_Pages.resize(static_cast<size_t>(count));
    size_t filled = 0;
    while (filled < m_Pages.size() && textfile::ReadLine(file, line, sizeof line, tooLong)) {
        ++lineNumber;
        std::snprintf(where, sizeof where, "%s:%d", path, lineNumber);
        if (tooLong) {
            plat::Error("%s: line longer than %d characters; skipped\n", where, kLineBuffer - 1);
            continue;
        }
        if (ParsePageLine(line, m_Pages[filled], where)) ++filled;
    }
    file.Close();
    if (filled < m_Pages.size())
        plat::Error("%s: %zu pages declared, %zu given; the others show nothing\n", path, m_Pages.size(), filled);
}

void ModeHelp::Load() {
    const int language = Strings::GetLanguage();
    // A language outside 0-4 falls back to the first file in the table.
    LoadHelp(s_helpFiles[language >= 0 && language < 5 ? language : 0]);
    media::LoadMovie("ArkHot", true, media::kSlideMovie);
}

void ModeHelp::NonLoadingEnter() {
    m_pPad = screens::Pad0();
    if (m_pPad != nullptr) m_pPad->SetConfig(GetOrvikLeftHandPadConfig());

    m_pScene = new Scene();
    m_pCamera = Camera::Create();
    m_pCamera->CreateFrustum(50.0f, 1.0f, 40.0f);
    m_pScene->SetCamera(*m_pCamera);
    if (Light* light = m_pScene->GetLight()) light->SetDirection(eng::Vec3f{0.0f, 0.0f, 1.0f});

    m_bFinished = false;
    m_CurrentPage = 0;
    m_PagesShown = 0;

    ModelDefinition* dummy = nullptr;
    ModelDefinitionManager::Get().Find("dummy", dummy);
    // Each of the three places has a dummy for pages that leave it empty. m_apModels holds
    // whichever model is in view there and owns nothing: it points at the dummy or into the cache.
    for (int i = 0; i < 3; ++i) {
        m_aShownObjects[i] = -1;
        m_apDummies[i] = MakeModel(dummy);
        m_apModels[i] = m_apDummies[i];
        if (m_apModels[i] != nullptr) m_apModels[i]->SetPosition(&kModelPositions[i]);
        // Every object the pages show is made now, out of sight, so that a page turn only moves
        // models (and allocates nothing).
        m_aCache[i].assign(static_cast<size_t>(helpfile::kModelNames), nullptr);
        // The cache is kept per place because one model can stand in only one spot, while a page
        // may show the same object in two. Within a place, pages that share an object share its
        // model.
        for (const ModeHelpData& page : m_Pages) {
            const int id = page.filled ? page.objects[i] : -1;
            if (id >= 0 && m_aCache[i][static_cast<size_t>(id)] == nullptr)
                m_aCache[i][static_cast<size_t>(id)] = MakeModel(DefinitionOf(id));
        }
    }

    m_pMessage = new TextMessage("X", nullptr);
    // Room for the longest heading, so that no page turn grows it.
    m_pHeading = new Text(ModeHelpData::kTextChars + 1, 1.0f, nullptr);
    // Must follow the models, the message and the heading, since it fills all of them in for the
    // first page. It also plays that page's sound.
    GetHelp();
    media::PrepareBlend();
}

// Gives null without a factory or a scene, or when Create fails. The null is stored like a model,
// and the users of the dummies and the cache test for it, so such a place just stays empty.
Model* ModeHelp::MakeModel(ModelDefinition* definition) {
    if (ModelFactory::_pSingleton == nullptr || m_pScene == nullptr) return nullptr;
    Model* model = ModelFactory::_pSingleton->Create(definition);
    if (model == nullptr) return nullptr;
    // The disc's models stand on +Y facing +Z and the camera looks along +Z: a half turn about
    // Y shows each one upright from the front.
    eng::Matrix4f facing;
    facing.MakeRotationRadians(0.0f, eng::kPi, 0.0f);
    model->SetMatrix(facing);
    model->SetPosition(&kOutOfSight);
    m_pScene->AddModelToRoot(*model, false);
    return model;
}

// Takes the model out of the scene before destroying it, so that the scene is not left with a
// dangling pointer. Clearing the caller's pointer makes a second call do nothing.
void ModeHelp::DropModel(Model*& model) {
    if (model == nullptr) return;
    if (m_pScene != nullptr) m_pScene->RemoveModel(*model);
    if (ModelFactory::_pSingleton != nullptr) ModelFactory::_pSingleton->Destroy(model);
    model = nullptr;
}

const ModeHelpData* ModeHelp::GetPage(int i) const {
    return i >= 0 && i < GetPageCount() ? &m_Pages[static_cast<size_t>(i)] : nullptr;
}

const ModeHelpData* ModeHelp::GetShownPage() const { return GetPage(m_CurrentPage); }

// Restarts the page delay even when there is no page to show. The page index is left to the
// callers.
void ModeHelp::GetHelp() {
    m_fPageDelay = kPageTurnDelay;
    const ModeHelpData* page = GetShownPage();
    // No pages: the screen keeps its "X" and its empty models.
    if (page == nullptr) return;
    ++m_PagesShown;
    for (int i = 0; i < 3; ++i) {
        const int id = page->filled ? page->objects[i] : -1;
        m_aShownObjects[i] = id;
        Model* model = id >= 0 ? m_aCache[i][static_cast<size_t>(id)] : m_apDummies[i];
        // A model that is also on the new page is left where it is, so a side model goes on
        // turning from its present angle instead of jumping.
        if (model != m_apModels[i]) {
            if (m_apModels[i] != nullptr) m_apModels[i]->SetPosition(&kOutOfSight);
            if (model != nullptr) model->SetPosition(&kModelPositions[i]);
            m_apModels[i] = model;
        }
        ModelDefinition* definition = DefinitionOf(id);
        // Only the middle model starts its animation again, even when the same object was on the
        // page before.
        if (i == 1 && model != nullptr && definition != nullptr) model->ResetAnimation(definition);
    }
    if (m_pHeading != nullptr) {
        const char* text = page->Text();
        m_pHeading->SetText(text != nullptr ? text : "", 0.0f);
        // The width is read after SetText, because centring needs the width of the new heading.
        const float x = (GameParameters::GetScreenWidth() - m_pHeading->width) * 0.5f;
        m_pHeading->SetPosition(eng::Vec3f{x, 60.0f, 0.0f});
    }
    if (m_pMessage != nullptr) {
        m_pMessage->SetMessage(page->Message());
        m_pMessage->SetPosition(GameParameters::GetScreenWidth() * 0.5f, MessageTop(page->Message()));
    }
    if (page->filled && page->sound >= 0) menusound::PlaySpot(static_cast<eSpotSoundEffectID>(page->sound));
}

// Wraps round: with four pages, index 3 goes to 0. A single page is shown again, sound included.
void ModeHelp::Next() {
    if (GetPageCount() == 0) return;
    m_CurrentPage = (m_CurrentPage + 1) % GetPageCount();
    GetHelp();
}

void ModeHelp::Previous() {
    if (GetPageCount() == 0) return;
    // The first page is tested for explicitly because (0 - 1) % n is -1 in C++, not n - 1.
    m_CurrentPage = m_CurrentPage == 0 ? GetPageCount() - 1 : m_CurrentPage - 1;
    GetHelp();
}

// One function is handled per frame, left before right before back. A press is switched off before
// the delay is tested, so one that comes too soon after a page turn is dropped, not saved up;
// going back doesn't wait for the delay.
void ModeHelp::NonLoadingUpdate(float dt) {
    m_fPageDelay -= dt;
    if (m_pPad != nullptr) {
        if (m_pPad->IsFunctionActive(Controller::CF_LEFT)) {
            m_pPad->DeActivateFunction(Controller::CF_LEFT);
            if (m_fPageDelay < 0.0f) Previous();
        } else if (m_pPad->IsFunctionActive(Controller::CF_RIGHT)) {
            m_pPad->DeActivateFunction(Controller::CF_RIGHT);
            if (m_fPageDelay < 0.0f) Next();
        } else if (m_pPad->IsFunctionActive(Controller::CF_BACK)) {
            m_pPad->DeActivateFunction(Controller::CF_BACK);
            m_bFinished = true;
        }
    }
    // The side models spin about their own up axis, so they stay upright.
    const float turn = kSideTurnDegreesPerSecond * dt;
    // At 1/50 s a frame this is 3.6 degrees. The model in view is the one turned, be it a dummy or
    // a page's object; cached models out of sight keep their angle.
    if (m_apModels[0] != nullptr) m_apModels[0]->RotateAroundUp(turn);
    if (m_apModels[2] != nullptr) m_apModels[2]->RotateAroundUp(turn);
    media::AdvanceMovie(dt);
    Render();
}

// Drawn from back to front: the movie, the models over it, then the texts, which would be covered
// if they came earlier.
void ModeHelp::Render() {
    Camera::BeginRender();
    Camera::ClearScreen();
    media::RenderMovie();
    if (m_pCamera != nullptr) m_pCamera->Draw(m_pScene);
    Text::BeginRender();
    if (m_pMessage != nullptr) m_pMessage->Render();
    if (m_pHeading != nullptr) m_pHeading->Render();
    Text::EndRender();
    Camera::EndRender();
}

// The models go first, while the scene they must be removed from still exists, and the camera is
// detached from the scene before it is destroyed. m_apModels is only cleared, since its models
// were already dropped as dummies or cache entries. The null scene at the end tells the destructor
// that nothing is left to do.
void ModeHelp::Leave() {
    media::UnloadMovie();
    for (int i = 0; i < 3; ++i) {
        DropModel(m_apDummies[i]);
        for (Model*& model : m_aCache[i]) DropModel(model);
        m_aCache[i].clear();
        m_aCache[i].shrink_to_fit();
        m_apModels[i] = nullptr;
    }
    if (m_pScene != nullptr) m_pScene->RemoveCamera();
    delete m_pMessage;
    m_pMessage = nullptr;
    delete m_pHeading;
    m_pHeading = nullptr;
    if (m_pCamera != nullptr) Camera::Destroy(m_pCamera);
    m_pCamera = nullptr;
    delete m_pScene;
    m_pScene = nullptr;
    m_Pages.clear();
    m_Pages.shrink_to_fit();
    m_pPad = nullptr;
}
