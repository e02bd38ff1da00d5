// Loading one DSP-ADPCM sound file into a new source: header, audio memory, and the data in
// 32 KB blocks through the staging buffer.
#pragma once

#include "platform/audio.h"

class AudioSystem;

// The new source. A missing file, a bad or short header or data, or full audio memory give a
// line on stderr and a source that stays silent (or plays only what was read).
plat::AudioSource loadAndCreateSource(AudioSystem* context, const char* fileName, bool loop);

// Gives a stopped source's voices back.
void donePlayingSource(AudioSystem* context, plat::AudioSource source);
