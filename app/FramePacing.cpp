/*
 * Keeps a running total of main-thread sleeps; nothing here resets it.
 */
#include "app/FramePacing.h"

namespace {
uint64_t s_Sleeps = 0;  // main thread only
}

void NoteMainThreadSlept() { ++s_Sleeps; }
uint64_t MainThreadSleeps() { return s_Sleeps; }
