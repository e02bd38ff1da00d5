// --pad-script FILE: pad events read from a text file and played on top of either backend's
// pads, by pump number, so that a run of the real program can be steered without a pad.
//
// One event a line ('#' starts a comment):
//   FRAME connect PORT | FRAME disconnect PORT
//   FRAME down PORT BUTTON | FRAME up PORT BUTTON | FRAME press PORT BUTTON [HELD_FRAMES, 3]
//   FRAME stick PORT main|c X Y
// FRAME counts event pumps from 0 (one a frame); PORT is 0-3; BUTTON a name (START A B X Y Z L R
// UP DOWN LEFT RIGHT) or a number 0-31.
#pragma once

#include <string>
#include <vector>

#include "platform/testing/pads.h"

namespace plat::detail {

// False with a one-line reason naming the line for a file that cannot be read or a bad line.
bool ParsePadScript(const std::string& text, std::vector<testing::ScriptedPadEvent>& out, std::string& err);
bool LoadPadScript(const std::string& path, std::string& err);
void ClearPadScript();
// The script's events of this pump, and the ports it has set.
void PadScriptPump(std::vector<PadEvent>& out, uint64_t pump);
bool PadScriptConnected(int port);
bool PadScriptHeld(int port, int button);
bool PadScriptStick(int port, int stick, float& x, float& y);

}  // namespace plat::detail
