// What the lose and win screens share: whether the match's single player has made the
// high-score table, and the closing movie's frame with START cutting it short.
#pragma once

class Timer;

namespace endofmatch {

// True when the match has at most one player and game 0's points beat the table's lowest
// score (a tie does not).
bool SinglePlayerQualifies();
// True while the program is shutting down (the screen is left for the shut-down, not for the
// next screen): a match still kept alive must end then.
bool Quitting();
// Advances the movie and the timer by dt, lets START (switched off) finish the timer, and draws
// the movie's frame.
void MovieFrame(Timer& timer, float dt);

}  // namespace endofmatch
