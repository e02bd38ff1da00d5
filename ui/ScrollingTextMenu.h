// The text drum every menu screen shows its menu on: five rows as if printed around a drum
// turning about a horizontal axis, the current entry large in the middle, two neighbours on
// each side smaller above and below. A move turns the drum by an eighth of a turn over 0.5 s;
// locked entries are dimmed and the rows may pulse in brightness.
#pragma once

class Font;
class Option;
class Text;

class ScrollingTextMenu {
public:
    static constexpr int kRows = 5;

    ScrollingTextMenu() = default;
    ~ScrollingTextMenu();
    ScrollingTextMenu(const ScrollingTextMenu&) = delete;
    ScrollingTextMenu& operator=(const ScrollingTextMenu&) = delete;

    // What to show from the next Update on: a Menu, or one entry while it is being edited.
    void SetOption(Option& option) { m_pOption = &option; }
    // With Menu::GoToNextOption: the new entry turns up from below into the middle.
    void ScrollUp();
    // With Menu::GoToPreviousOption.
    void ScrollDown();
    void Update(float dt);
    // The caller brackets it with Text::BeginRender and Text::EndRender.
    void Render();

    bool IsScrolling() const { return scrolling; }
    Text* GetRow(int k) const { return k >= 0 && k < kRows ? m_rows[k] : nullptr; }

    bool scrolling = false;
    float centreY = 240.0f;    // the drum's axis on screen
    float scrollAngle = 0.0f;  // degrees of extra turn, decaying to 0
    float pulsePhase = 0.0f;   // degrees, 360 a second
    Font* font = nullptr;      // null: the default font
    bool pulse = false;

private:
    void UpdateRow(const char* text, int row, float angle, float phase, float alpha);

    Text* m_rows[kRows] = {};
    Option* m_pOption = nullptr;
};
