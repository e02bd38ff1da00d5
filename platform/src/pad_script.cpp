/*
 * Turns a text script into pad events sorted by frame and plays them back one pump at a time.
 * Loading parses the whole text into g_script, and each pump moves g_next forward over the events
 * due, copies them to the caller and records their effect in g_ports. The query functions answer
 * from g_ports alone, so they show the state as of the last pump. Pump numbers must not go down
 * between loads, because g_next moves back only when the script is cleared.
 */
#include "pad_script.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace plat::detail {
namespace {

// What the script has set on one port so far. stickSet tells a stick the script placed at 0, 0
// from one it never touched.
struct Port {
    bool connected = false;
    bool held[32] = {};
    bool stickSet[2] = {};
    float stick[2][2] = {{0, 0}, {0, 0}};
};

std::vector<testing::ScriptedPadEvent> g_script;
// Index of the first event in g_script not yet played.
size_t g_next = 0;
Port g_ports[kPadPorts];

// The whole word must be a decimal number within lo to hi. An overflowing number comes back from
// strtol as the largest or smallest long and then fails the range test.
bool ParseInt(const std::string& s, long lo, long hi, long& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtol(s.c_str(), &end, 10);
    return end && *end == '\0' && v >= lo && v <= hi;
}

// Names match in capitals only. Plain numbers stop at 31 because the result indexes Port::held,
// which has 32 entries.
bool ParseButton(const std::string& s, int& button) {
    static const struct {
        const char* name;
        int button;
    } names[] = {{"START", button::START}, {"UP", button::UP}, {"RIGHT", button::RIGHT}, {"DOWN", button::DOWN},
                 {"LEFT", button::LEFT},   {"Z", button::Z},   {"L", button::L},         {"R", button::R},
                 {"Y", button::Y},         {"X", button::X},   {"A", button::A},         {"B", button::B}};
    for (const auto& n : names) {
        if (s == n.name) {
            button = n.button;
            return true;
        }
    }
    long v = 0;
    if (!ParseInt(s, 0, 31, v)) return false;
    button = static_cast<int>(v);
    return true;
}

}  // namespace

// Stops at the first bad line, with out holding the events read before it; LoadPadScript clears
// them in that case.
bool ParsePadScript(const std::string& text, std::vector<testing::ScriptedPadEvent>& out, std::string& err) {
    out.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // The comment is cut before splitting, so a line holding only a comment has no words and
        // is skipped, though it still counts in the line number.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        auto bad = [&](const char* why) {
            err = "pad script line " + std::to_string(number) + ": " + why;
            return false;
        };
        long frame = 0, port = 0;
        if (w.size() < 3 || !ParseInt(w[0], 0, 100000000, frame) || !ParseInt(w[2], 0, kPadPorts - 1, port))
            return bad("needs FRAME EVENT PORT (frame from 0, port 0-3)");
        testing::ScriptedPadEvent e;
        e.frame = static_cast<uint64_t>(frame);
        e.event.port = static_cast<int>(port);
        const std::string& kind = w[1];
        if (kind == "connect" || kind == "disconnect") {
            if (w.size() != 3) return bad("connect and disconnect take only a port");
            e.event.kind = kind == "connect" ? EventKind::Connected : EventKind::Disconnected;
            out.push_back(e);
        } else if (kind == "down" || kind == "up" || kind == "press") {
            long heldFrames = 3;
            if (w.size() < 4 || w.size() > (kind == "press" ? 5u : 4u) || !ParseButton(w[3], e.event.button) ||
                (w.size() == 5 && !ParseInt(w[4], 1, 100000, heldFrames)))
                return bad("down, up and press take a port and a button (press: and frames held)");
            e.event.kind = kind == "up" ? EventKind::ButtonUp : EventKind::ButtonDown;
            out.push_back(e);
            if (kind == "press") {
                // A press becomes two events: "10 press 0 A" gives a down at frame 10 and, with
                // the default of 3 frames, an up at frame 13.
                e.frame += static_cast<uint64_t>(heldFrames);
                e.event.kind = EventKind::ButtonUp;
                out.push_back(e);
            }
        } else if (kind == "stick") {
            if (w.size() != 6 || (w[3] != "main" && w[3] != "c")) return bad("stick takes a port, main or c, and X Y");
            char* end1 = nullptr;
            char* end2 = nullptr;
            const float x = std::strtof(w[4].c_str(), &end1);
            const float y = std::strtof(w[5].c_str(), &end2);
            // Written as a negated range so that "nan", which strtof accepts, is refused too:
            // every comparison with it is false.
            if (*end1 != '\0' || *end2 != '\0' || !(x >= -1.0f && x <= 1.0f) || !(y >= -1.0f && y <= 1.0f))
                return bad("stick X and Y are numbers from -1 to 1");
            e.event.kind = EventKind::Stick;
            e.event.stick = w[3] == "main" ? stick::MAIN : stick::C;
            e.event.x = x;
            e.event.y = y;
            out.push_back(e);
        } else {
            return bad("the event is connect, disconnect, down, up, press or stick");
        }
    }
    // Lines may come in any frame order, and a press adds its release ahead of later lines.
    // Playback needs ascending frames; the stable sort keeps file order within a frame.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
    return true;
}

bool LoadPadScript(const std::string& path, std::string& err) {
    ClearPadScript();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err = "cannot read the pad script " + path;
        return false;
    }
    std::string text;
    constexpr size_t kMaxBytes = 4u << 20;
    // Room for one byte more than the limit: a full read of that size shows the file is too large
    // without reading the rest.
    text.resize(kMaxBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxBytes) {
        err = "the pad script " + path + " is larger than 4 MB";
        return false;
    }
    if (!ParsePadScript(text, g_script, err)) {
        err = path + ": " + err;
        g_script.clear();
        return false;
    }
    return true;
}

// Resets the ports along with the script, so nothing stays held or connected from an earlier one.
void ClearPadScript() {
    g_script.clear();
    g_next = 0;
    for (Port& p : g_ports) p = Port{};
}

void PadScriptPump(std::vector<PadEvent>& out, uint64_t pump) {
    while (g_next < g_script.size() && g_script[g_next].frame < pump) ++g_next;
    // Several events can share a frame; all of them are applied and passed on in the same pump.
    while (g_next < g_script.size() && g_script[g_next].frame == pump) {
        const PadEvent& e = g_script[g_next++].event;
        Port& p = g_ports[e.port];
        switch (e.kind) {
            case EventKind::Connected: p.connected = true; break;
            case EventKind::Disconnected: p.connected = false; break;
            case EventKind::ButtonDown:
            case EventKind::ButtonUp: p.held[e.button] = e.kind == EventKind::ButtonDown; break;
            case EventKind::Stick:
                p.stickSet[e.stick] = true;
                p.stick[e.stick][0] = e.x;
                p.stick[e.stick][1] = e.y;
                break;
        }
        out.push_back(e);
    }
}

bool PadScriptConnected(int port) { return g_ports[port].connected; }
bool PadScriptHeld(int port, int button) { return g_ports[port].held[button]; }
// False leaves x and y alone, and PadStick then asks the backend. Once the script has set a stick
// it overrides the backend until the script is cleared, even at 0, 0.
bool PadScriptStick(int port, int stick, float& x, float& y) {
    if (!g_ports[port].stickSet[stick]) return false;
    x = g_ports[port].stick[stick][0];
    y = g_ports[port].stick[stick][1];
    return true;
}

}  // namespace plat::detail
