// A save manager whose answers a test sets: the media status (a queue of answers, then a
// standing one) and each operation's result, with every call written down in order.
#pragma once

#include <deque>
#include <string>

#include "memcard/SaveManager.h"

class ScriptedSaveManager : public SaveManager {
public:
    int GetMediaStatus() override {
        Log("status");
        if (!statuses.empty()) {
            const int s = statuses.front();
            statuses.pop_front();
            return s;
        }
        return status;
    }
    bool Format() override { return Log("format"), format; }
    bool Load() override { return Log("load"), load; }
    bool CreateSave() override { return Log("create"), create; }
    bool Overwrite() override { return Log("overwrite"), overwrite; }
    bool Erase() override { return Log("erase"), erase; }

    int status = MEDIA_SAVE_VALID;
    std::deque<int> statuses;  // answered first, one per call
    bool format = true, load = true, create = true, overwrite = true, erase = true;
    std::string calls;  // "status create ..."

private:
    void Log(const char* what) {
        if (!calls.empty()) calls += ' ';
        calls += what;
    }
};
