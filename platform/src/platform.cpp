// Command line, start-up and shut-down of the chosen backend.
#include "platform/platform.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "backends.h"
#include "disc_backend.h"
#include "internal.h"
#include "pad_script.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/disc.h"
#include "platform/display.h"
#include "platform/log.h"
#include "platform/pads.h"
#include "platform/testing/audio.h"
#include "platform/testing/clock.h"
#include "platform/testing/disc.h"

namespace plat {
namespace {

// True only between a successful Init and the next Shutdown. Printf stays silent while it is
// false.
bool g_initialised = false;
Options g_options;

// Decimal integer with nothing after it.
bool ParseInt(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty()) return false;
    // strtoll reports overflow through errno and does not clear it on success, so an old value
    // must be removed first.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // Refuses overflow, text without digits, and anything after the number, such as "12x". out
    // keeps its old value on each failure.
    if (errno != 0 || end == text.c_str() || *end != '\0') return false;
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

// "en", "de", ..., or a locale name ("de_DE.UTF-8"); -1 when not one of the six.
int LanguageFromCode(const std::string& code) {
    // The position in this table is the language number: "fr" gives 2, the same as --language 2.
    static const char* const kCodes[] = {"en", "de", "fr", "es", "it", "nl"};
    if (code.size() < 2) return -1;
    // A longer name must have a separator after its first two letters: "de_DE.UTF-8" gives 1,
    // while "deu" gives -1.
    if (code.size() > 2 && code[2] != '_' && code[2] != '.' && code[2] != '@' && code[2] != '-') return -1;
    // Setting bit 0x20 turns ASCII capitals into small letters, so "DE" matches "de".
    char a = static_cast<char>(code[0] | 0x20), b = static_cast<char>(code[1] | 0x20);
    for (int i = 0; i < 6; ++i) {
        if (kCodes[i][0] == a && kCodes[i][1] == b) return i;
    }
    return -1;
}

}  // namespace

namespace detail {
int LanguageFromLocaleName(const std::string& name) { return LanguageFromCode(name); }
}  // namespace detail

const char* UsageText() {
    return "Usage: moxolar [options]\n"
           "  --windowed               start in a window instead of full screen\n"
           "  --disc DIR               read the game disc from DIR\n"
           "  --language L             0-5 or en, de, fr, es, it, nl (default: the desktop locale)\n"
           "  --verbose                engine diagnostics on stderr\n"
           "  --screenshot-at N[,N...] save presented frames N... as PNG (first frame is 1)\n"
           "  --screenshot-dir DIR     where screenshots go (default: the current folder)\n"
           "  --quit-after-frames N    end as if the window were closed after N frames\n"
           "  --pad-script FILE        play the pad events of FILE (frame, event, port, button per line)\n"
           "  --record-audio FILE      write the sound to FILE (16-bit stereo WAV) instead of playing it\n"
           "  --offscreen              draw without a display (SDL's offscreen driver)\n"
           "  --headless               no window, fake clock, no input (for tests); with --offscreen\n"
           "                           its frames are drawn by GL, frame for frame as without\n"
           "  --card-on-disk           with --headless: the memory card on disk, not an empty one\n"
           "  --help                   this text\n";
}

bool ParseArgs(int argc, char** argv, Options& out, std::string& err, bool* help) {
    // Options are gathered in a local copy and handed over only at the end, so a failed parse
    // leaves out unchanged.
    Options o;
    if (help) *help = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        std::string value;
        bool hasInlineValue = false;
        if (arg.rfind("--", 0) == 0) {
            // Splits at the first '=' only, so a value may contain more of them: "--disc=/a=b"
            // gives the folder "/a=b".
            size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInlineValue = true;
            }
        }
        // Refuses "--headless=0" with an error, where ignoring the value would switch the option
        // on.
        auto flag = [&](bool& field) {
            if (hasInlineValue) {
                err = "option " + arg + " takes no value";
                return false;
            }
            field = true;
            return true;
        };
        // Takes the value after '=' when there is one, else the next argument, and moves i past it
        // so that the loop does not read it as an option. An inline value may be empty; the
        // branches that cannot use an empty one check for it.
        auto needValue = [&]() {
            if (hasInlineValue) return true;
            if (i + 1 >= argc || !argv[i + 1]) {
                err = "option " + arg + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            // Help does not end the parse: the remaining arguments are still checked, and a bad
            // one makes the call fail.
            bool asked = false;
            if (!flag(asked)) return false;
            if (help) *help = true;
        } else if (arg == "--headless") {
            if (!flag(o.headless)) return false;
        } else if (arg == "--windowed") {
            if (!flag(o.windowed)) return false;
        } else if (arg == "--offscreen") {
            if (!flag(o.offscreen)) return false;
        } else if (arg == "--verbose") {
            if (!flag(o.verbose)) return false;
        } else if (arg == "--card-on-disk") {
            if (!flag(o.cardOnDisk)) return false;
        } else if (arg == "--disc") {
            if (!needValue()) return false;
            if (value.empty()) {
                err = "--disc needs a folder";
                return false;
            }
            o.discDir = value;
        } else if (arg == "--language") {
            if (!needValue()) return false;
            long long n = 0;
            // Numbers are tried first, then two-letter codes. The size test keeps out full locale
            // names, which LanguageFromCode would accept.
            if (ParseInt(value, 0, 5, n)) {
                o.language = static_cast<int>(n);
            } else if (value.size() == 2 && LanguageFromCode(value) >= 0) {
                o.language = LanguageFromCode(value);
            } else {
                err = "--language takes 0-5 or one of en, de, fr, es, it, nl, not \"" + value + "\"";
                return false;
            }
        } else if (arg == "--reset-code") {
            if (!needValue()) return false;
            long long n = 0;
            // The upper limit is INT_MAX because the number is stored as an int below.
            if (!ParseInt(value, 0, INT_MAX, n)) {
                err = "--reset-code takes a number, not \"" + value + "\"";
                return false;
            }
            o.resetCode = static_cast<int>(n);
        } else if (arg == "--screenshot-at") {
            if (!needValue()) return false;
            size_t start = 0;
            while (true) {
                // For "5,120" the first pass finds the comma at 1 and takes "5"; the next starts
                // at 2, takes "120" and ends. An empty item, as in "5," or "5,,120", is an error.
                size_t comma = value.find(',', start);
                std::string item = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                long long n = 0;
                if (!ParseInt(item, 1, LLONG_MAX, n)) {
                    err = "--screenshot-at takes frame numbers from 1 separated by commas, not \"" + value + "\"";
                    return false;
                }
                // Frames are added to the list, so a repeated --screenshot-at extends it, whereas
                // a repeated option with a single value replaces the earlier one.
                o.screenshotFrames.push_back(static_cast<uint64_t>(n));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (arg == "--screenshot-dir") {
            if (!needValue()) return false;
            if (value.empty()) {
                err = "--screenshot-dir needs a folder";
                return false;
            }
            o.screenshotDir = value;
        } else if (arg == "--quit-after-frames") {
            if (!needValue()) return false;
            long long n = 0;
            if (!ParseInt(value, 1, LLONG_MAX, n)) {
                err = "--quit-after-frames takes a number from 1, not \"" + value + "\"";
                return false;
            }
            o.quitAfterFrames = n;
        } else if (arg == "--pad-script") {
            if (!needValue()) return false;
            if (value.empty()) {
                err = "--pad-script needs a file name";
                return false;
            }
            o.padScript = value;
        } else if (arg == "--record-audio") {
            if (!needValue()) return false;
            if (value.empty()) {
                err = "--record-audio needs a file name";
                return false;
            }
            o.recordAudio = value;
        } else {
            err = "unknown option \"" + arg + "\" (try --help)";
            return false;
        }
    }
    // Marks options that came through this parser; Init treats a headless program run differently
    // from one whose options were filled in by code.
    o.fromCommandLine = true;
    out = o;
    return true;
}

// Brings the parts up in order: backends, disc, console, display, pads, then the pad script. On
// failure err holds the reason, g_initialised stays false and the headless backends are chosen
// again.
bool Init(const Options& options, std::string& err) {
    // A second Init takes down the running set first, while the backends that were started are
    // still the chosen ones.
    if (g_initialised) Shutdown();
    g_options = options;
    // The second argument is true only when both options are given; --offscreen alone keeps the
    // normal backends.
    detail::ChooseBackends(options.headless, options.headless && options.offscreen);
    detail::Disc().Start();
    if (!detail::DiscInit(options, err)) {
        detail::ChooseBackends(true);
        return false;
    }
    if (options.headless && options.fromCommandLine) {
        // Must follow DiscInit, which settles the root folder that is mounted here.
        testing::MemoryDiscMountFolder(detail::DiscRootFolder());
        // Nothing reads the record of audio calls in a program run, and it would grow with every
        // frame that plays a sound for as long as the run lasts.
        testing::AudioRecordCalls(false);
    }
    testing::FakeClockSet(0);
    detail::ConsoleInit(options);
    if (!detail::DisplayInit(options, err)) {
        detail::ChooseBackends(true);
        return false;
    }
    // Sets the pump count back to 0, so the frames in a pad script count from this Init.
    detail::PadsInit();
    if (!options.padScript.empty() && !detail::LoadPadScript(options.padScript, err)) {
        detail::PadsShutdown();
        detail::ChooseBackends(true);
        return false;
    }
    // Has to be set before the Printf below, which prints nothing until IsInitialised is true.
    g_initialised = true;
    if (!options.headless) Printf("disc: %s\n", detail::DiscRootFolder().c_str());
    return true;
}

// Does nothing when not initialised, so it may be called twice.
void Shutdown() {
    if (!g_initialised) return;
    AudioClose();  // finishes a --record-audio file
    detail::PadsShutdown();
    detail::DisplayShutdown();
    g_initialised = false;
    // Comes last, because the calls above must still reach the backends that Init started.
    detail::ChooseBackends(true);
}

bool IsInitialised() { return g_initialised; }
// The options stay readable after Shutdown, and after a failed Init they are those of the failed
// attempt.
const Options& GetOptions() { return g_options; }
bool IsHeadless() { return detail::Headless(); }

}  // namespace plat
