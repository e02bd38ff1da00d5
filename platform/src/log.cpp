/*
 * Writes printf-style messages to stderr: diagnostics only while the platform is initialised,
 * verbose and not silenced, errors unconditionally and also into a collecting string when one is
 * set.
 */
#include "platform/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/platform.h"
#include "platform/testing/log.h"

namespace plat {
namespace {
bool g_engineOutput = true;
std::mutex g_sinkLock;
std::string* g_sink = nullptr;
}  // namespace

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
    {
        std::lock_guard<std::mutex> lock(g_sinkLock);
        if (g_sink) {
            // vsnprintf uses up its argument list and vfprintf below needs it again, so the sink
            // formats from a copy.
            va_list copy;
            va_copy(copy, args);
            char text[1024];
            // Text beyond 1023 characters is cut in the sink only; stderr gets it whole.
            std::vsnprintf(text, sizeof text, format, copy);
            va_end(copy);
            *g_sink += text;
        }
    }
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fflush(stderr);
}

void testing::CollectErrors(std::string* sink) {
    std::lock_guard<std::mutex> lock(g_sinkLock);
    g_sink = sink;
}

}  // namespace plat
