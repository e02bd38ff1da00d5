/*
 * Replays a text recording as if it were live input. Create parses the file into entries_ and
 * restarts the clock; Update adds each frame's time and applies the entries that have come due,
 * with next_ marking the first one not yet applied. Bad lines are reported and skipped, so a
 * damaged recording still plays what could be read.
 */
#include "input/ControllerDemo.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/NumberText.h"
#include "app/TextFileLine.h"
#include "platform/disc.h"
#include "platform/log.h"

namespace {

const char* SkipSpace(const char* p) {
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    return p;
}

bool IsBlank(const char* p) { return *SkipSpace(p) == '\0'; }

}  // namespace

ControllerDemo::ControllerDemo() = default;

ControllerDemo::~ControllerDemo() { Destroy(); }

const char* ControllerDemo::Description() const { return "Demo"; }

bool ControllerDemo::Create(const char* fileName) {
    SetInUse(true);
    Controller::Reset();
    // Lets the same object be loaded again: old entries, position and clock are dropped before the
    // file is opened, so a failed open leaves nothing to replay.
    entries_.clear();
    next_ = 0;
    clock_ = 0.0f;

    plat::DiscFile file;
    if (!fileName || !file.Open(fileName, "r", plat::kMaxTextFileBytes)) {
        plat::Error("controller recording %s: cannot open\n", fileName ? fileName : "(none)");
        return false;
    }

    char line[kLineLength + 1];
    bool tooLong = false;
    int lineNumber = 1;
    long announced = 0;
    if (textfile::ReadLine(file, line, sizeof line, tooLong)) {
        if (tooLong) {
            plat::Error("%s:1: line longer than %d characters\n", fileName, kLineLength);
        }
        if (!ReadCInteger(line, announced)) {
            plat::Error("%s:1: no entry count\n", fileName);
            // With 0 announced the loop below reads nothing, and Create still returns true.
            announced = 0;
        } else if (announced < 0) {
            plat::Error("%s:1: negative entry count %ld; no entries\n", fileName, announced);
            announced = 0;
        } else if (announced > kMaxEntries) {
            plat::Error("%s:1: entry count %ld too large; reading at most %d\n", fileName, announced, kMaxEntries);
            announced = kMaxEntries;
        }
    } else {
        plat::Error("%s: empty recording\n", fileName);
    }

    // Skipped lines do not count: with 3 announced and one bad line among four, the fourth is
    // still read. The size is tested first, so nothing is read past the last entry wanted.
    while (static_cast<long>(entries_.size()) < announced && textfile::ReadLine(file, line, sizeof line, tooLong)) {
        ++lineNumber;
        if (tooLong) {
            plat::Error("%s:%d: line longer than %d characters; skipped\n", fileName, lineNumber, kLineLength);
            continue;
        }
        if (IsBlank(line)) continue;

        const char* p = SkipSpace(line);
        char* end = nullptr;
        const float time = std::strtof(p, &end);
        long function = 0;
        const char* q = end;
        // The number parse starts where the time ended; end equal to p means there was no time at
        // all.
        const bool numbers = end != p && ReadCInteger(q, function, &q);
        const char* word = SkipSpace(q);
        size_t wordLength = 0;
        while (word[wordLength] && !std::isspace(static_cast<unsigned char>(word[wordLength]))) ++wordLength;
        if (!numbers || wordLength == 0) {
            plat::Error("%s:%d: expected <time> <function> <on|off>; skipped\n", fileName, lineNumber);
            continue;
        }
        if (wordLength > static_cast<size_t>(kWordLength)) {
            plat::Error("%s:%d: state word longer than %d characters; skipped\n", fileName, lineNumber, kWordLength);
            continue;
        }
        // strtof also accepts "nan" and "inf". The clock never passes either, so such an entry
        // would hold up everything behind it.
        if (!std::isfinite(time)) {
            plat::Error("%s:%d: time is not a number; skipped\n", fileName, lineNumber);
            continue;
        }
        // Where long is wider than int, a plain cast could wrap into range: 4294967302 would
        // become 6. Such values are turned into -1, which fails the test.
        if (!IsValidFunction(function < INT_MIN || function > INT_MAX ? -1 : int(function))) {
            plat::Error("%s:%d: control function %ld outside 0-%d; skipped\n", fileName, lineNumber, function,
                        CF_COUNT - 1);
            continue;
        }
        Entry entry;
        entry.time = time;
        entry.function = static_cast<int>(function);
        entry.on = wordLength == 2 && std::tolower(static_cast<unsigned char>(word[0])) == 'o' &&
                   std::tolower(static_cast<unsigned char>(word[1])) == 'n';
        entries_.push_back(entry);
    }
    file.Close();

    if (static_cast<long>(entries_.size()) < announced) {
        plat::Error("%s: %ld entries announced, %d read\n", fileName, announced, GetCount());
    }
    return true;
}

void ControllerDemo::Update(float dt) {
    clock_ += dt;
    // Entries for function 6, on at 1.0 and off at 1.01, may both come due in one frame. The off
    // then waits a frame, so readers get to see the press.
    bool changed[CF_COUNT] = {};
    while (next_ < GetCount()) {
        const Entry& e = entries_[next_];
        if (!(clock_ > e.time) || changed[e.function]) break;
        changed[e.function] = true;
        if (e.on)
            ActivateFunction(CONTROL_FUNCTION(e.function));
        else
            DeActivateFunction(CONTROL_FUNCTION(e.function));
        ++next_;
    }
}

// Clock and function flags are left as they are; Create resets both.
void ControllerDemo::Destroy() {
    SetInUse(false);
    entries_.clear();
    entries_.shrink_to_fit();
    next_ = 0;
}
