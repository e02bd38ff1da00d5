// Recorded input for the demonstrations and the tutorial: a text file of timed control-function
// changes, replayed against the time since Create.
//
// Recording file: the first line holds the number of entries; every later line holds
//     <time in seconds> <control function 0-14> <on|off>
// e.g. "1.5 6 on". Numbers may be decimal, hexadecimal after 0x or octal after a leading 0;
// the state is on when the word is "on" in any letter case, off for any other word. Lines of
// more than 123 characters, lines that do not hold the three fields, function numbers outside
// 0-14 and state words over 31 characters are skipped with a message. Entries are taken in file
// order up to the number on the first line; times must not decrease.
#pragma once

#include <vector>

#include "input/Controller.h"

class ControllerDemo : public Controller {
public:
    struct Entry {
        float time = 0.0f;  // seconds since Create
        int function = 0;   // 0-14
        bool on = false;
    };

    static constexpr int kLineLength = 123;     // longest line, without its newline
    static constexpr int kWordLength = 31;      // longest state word
    static constexpr int kMaxEntries = 100000;  // larger announced counts are capped

    ControllerDemo();
    ~ControllerDemo() override;

    // Marks the controller in use, clears it and reads the recording from the disc. False (with a
    // message) when the file does not open: the controller then stays in use and silent.
    bool Create(const char* fileName);
    // Applies the entries whose time has passed; each function changes at most once per frame
    // (a second change waits for the next frame, and so does everything behind it).
    void Update(float dt) override;
    void Destroy();  // not in use, entries freed

    const char* Description() const override;  // "Demo"

    int GetCount() const { return static_cast<int>(entries_.size()); }
    const Entry& GetEntry(int i) const { return entries_[i]; }
    int GetNext() const { return next_; }
    float GetClock() const { return clock_; }

private:
    std::vector<Entry> entries_;
    int next_ = 0;
    float clock_ = 0.0f;
};
