// The backend of every service: the real (SDL and the OS, in sdl/) or the headless one (in
// headless/), chosen once by Init. Each service's interface is in <service>_backend.h.
#pragma once

namespace plat::detail {

class ClockBackend;
class ConsoleBackend;
class DiscBackend;
class DisplayBackend;
class PadsBackend;
class ThreadsBackend;

// True while the headless backends answer: before Init, after Shutdown and under --headless.
bool Headless();
// Makes the real or the headless backends answer (Init and Shutdown). With glFrames the
// headless run draws through the real display (GL under SDL's offscreen driver), still paced by
// the fake clock, so its frames are those of a plain headless run.
void ChooseBackends(bool headless, bool glFrames = false);

ClockBackend& Clock();
ConsoleBackend& Console();
DiscBackend& Disc();
DisplayBackend& Display();
PadsBackend& Pads();
ThreadsBackend& Threads();

}  // namespace plat::detail
