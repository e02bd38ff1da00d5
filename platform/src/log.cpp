#include "platform/log.h"

#include <cstdarg>
#include <cstdio>

#include "platform/platform.h"

namespace plat {
namespace {
bool g_engineOutput = true;
}

void SetEngineOutput(bool on) { g_engineOutput = on; }
bool EngineOutput() { return g_engineOutput; }

void Printf(const char* format, ...) {
    if (!g_engineOutput || !IsInitialised() || !GetOptions().verbose) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

void Error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fflush(stderr);
}

}  // namespace plat
