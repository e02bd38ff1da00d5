// The engine's standard output (diagnostics; the game switches it off at start and --verbose
// shows it on stderr) and the error channel, which always reaches stderr.
#pragma once

namespace plat {

void SetEngineOutput(bool on);
bool EngineOutput();
// Engine standard output: printed to stderr only when switched on and --verbose was given.
void Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Problems a player or developer must see (bad data files, missing files): always stderr.
void Error(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace plat
