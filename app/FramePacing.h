// Whether the main thread waited during a frame. A frame that neither presented nor slept
// would let the loop spin at full speed (the mode sequence has ended, or a screen drew
// nothing), so the frame loop paces it with a plain presented frame. A screen that sleeps the
// main thread without presenting (a loading poll) notes it here.
#pragma once

#include <cstdint>

void NoteMainThreadSlept();
uint64_t MainThreadSleeps();
