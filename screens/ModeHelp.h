// The help pages: the help file of the current language shown one page at a time over the
// looping "ArkHot" movie, each page with up to three game objects (two spinning at the sides,
// one nearer in the middle with its animation), a heading, a message of up to six lines and a
// sound. Left and right turn the pages in a ring; back returns to the main menu.
//
// Help file: the first line is the page count ("%i": decimal, 0 octal, 0x hex; at most
// kMaxPages); every later line a page, "first;second;third;sound;heading;message", the
// objects' ids (below 0: none) at x = 1.7, 0 and -1.7, a spot sound id (below 0: none), a
// heading of at most 127 characters and a message of at most 255. Lines that do not hold the
// six fields are skipped; ids outside their tables count as none and a longer heading is cut,
// each with a message.
#pragma once

#include <vector>

#include "app/ModeLoadingState.h"
#include "screens/ScreenTextLines.h"

class Camera;
class GamePad;
class Model;
class ModelDefinition;
class Scene;
class Text;
class TextMessage;

// One page.
struct ModeHelpData {
    static constexpr int kTextChars = 127;
    static constexpr int kMessageChars = 255;

    int objects[3] = {-1, -1, -1};  // first (x = 1.7), second (middle), third (x = -1.7)
    int sound = -1;
    bool filled = false;  // a line filled the page; an unfilled page shows nothing
    char text[kTextChars + 1] = {};
    char message[kMessageChars + 1] = {};

    const char* Text() const { return filled ? text : nullptr; }
    const char* Message() const { return filled ? message : nullptr; }
};

class ModeHelp : public ModeLoadingState {
public:
    static constexpr int kMaxPages = helpfile::kMaxPages;
    static constexpr int kLineBuffer = helpfile::kLineBuffer;
    static constexpr float kPageTurnDelay = 0.5f;
    static const char* const s_helpFiles[5];

    ModeHelp() = default;
    ~ModeHelp() override;

    void Load() override;
    void NonLoadingEnter() override;
    void NonLoadingUpdate(float dt) override;
    void Leave() override;
    bool IsNonLoadingStateFinished() const override { return m_bFinished; }
    const char* NextBranch() const override { return nullptr; }

    // The count line: false when it gives no count; a negative count is 0 and one above
    // kMaxPages is kMaxPages, each with a message (where names the file and line).
    static bool ParseCountLine(const char* line, int& count, const char* where = "help");
    // A page line into page (filled); false when it does not hold the six fields.
    static bool ParsePageLine(const char* line, ModeHelpData& page, const char* where = "help");
    // Reads a help file into the pages (none when it does not open).
    void LoadHelp(const char* path);

    void Next();
    void Previous();

    int GetPageCount() const { return static_cast<int>(m_Pages.size()); }
    int GetCurrentPage() const { return m_CurrentPage; }
    // The page on show; null when there are no pages.
    const ModeHelpData* GetShownPage() const;
    const ModeHelpData* GetPage(int i) const;
    int GetPagesShown() const { return m_PagesShown; }
    const Text* GetHeading() const { return m_pHeading; }
    const TextMessage* GetMessage() const { return m_pMessage; }
    Model* GetModel(int i) const { return i >= 0 && i < 3 ? m_apModels[i] : nullptr; }
    // The object id each model shows now (-1: none).
    int GetShownObject(int i) const { return i >= 0 && i < 3 ? m_aShownObjects[i] : -1; }
    Scene* GetScene() const { return m_pScene; }

private:
    void GetHelp();
    void Render();

    Scene* m_pScene = nullptr;
    Camera* m_pCamera = nullptr;
    std::vector<ModeHelpData> m_Pages;
    float m_fPageDelay = 0.0f;
    int m_CurrentPage = 0;
    int m_PagesShown = 0;
    Model* MakeModel(ModelDefinition* definition);
    void DropModel(Model*& model);

    Model* m_apModels[3] = {};        // the models shown now
    Model* m_apDummies[3] = {};       // shown when a page has no object there
    std::vector<Model*> m_aCache[3];  // each slot's model of every object the pages show
    int m_aShownObjects[3] = {-1, -1, -1};
    TextMessage* m_pMessage = nullptr;
    Text* m_pHeading = nullptr;
    GamePad* m_pPad = nullptr;
    bool m_bFinished = false;
};
