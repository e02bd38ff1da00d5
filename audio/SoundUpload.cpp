/*
 * Copies a sound file from disc to audio memory through the audio system's one staging buffer. The
 * steps depend on each other: the header gives the data size, the size is reserved, the blocks are
 * written, and the finish call gets the count of bytes really read. The source is created first,
 * so each failure can report itself and still return a handle.
 */
#include "audio/SoundUpload.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "audio/AudioSystem.h"
#include "platform/adpcm.h"
#include "platform/disc.h"
#include "platform/log.h"

namespace {

// Next multiple of 32: 33 gives 64, while 0 and 32 stay as they are.
uint32_t RoundUp32(uint32_t n) { return (n + 31u) & ~31u; }

}  // namespace

plat::AudioSource loadAndCreateSource(AudioSystem* context, const char* fileName, bool loop) {
    plat::AudioSource source = plat::AudioCreateSource(fileName);
    plat::AudioSetSourceLooping(source, loop);
    uint8_t* buffer = context ? context->GetStagingBuffer() : nullptr;
    if (!buffer) {
        plat::Error("sound %s: no audio system; it stays silent\n", fileName);
        return source;
    }

    plat::DiscFile file;
    if (!file.Open(fileName, "rb")) {
        plat::Error("sound %s: cannot open; it stays silent\n", fileName);
        return source;
    }
    uint8_t header[plat::kAdpcmHeaderSize];
    size_t got = file.Read(header, sizeof header);
    std::string why;
    if (!plat::AudioReadSourceHeader(source, header, got, why)) {
        plat::Error("sound %s: %s; it stays silent\n", fileName, why.c_str());
        return source;
    }
    // The size comes from the header just parsed, so it is known only from here on. The file now
    // stands at the first data byte.
    const uint32_t size = plat::AudioSourceDataSize(source);
    if (!plat::AudioReserveSourceData(source, size)) {
        plat::Error("sound %s: audio memory full (%u of %u bytes in use, %u more asked); it stays silent\n", fileName,
                    plat::AudioMemoryInUse(), plat::kAudioMemoryLimit, RoundUp32(size));
        return source;
    }

    // Only the bytes read are sent: a short read sends what it got (padded with zeros to the
    // 32-byte transfer size, never stale bytes of an earlier file) and ends the upload.
    uint32_t valid = 0;
    // For 70,000 bytes the 32 KB blocks are 32,768, 32,768 and 4,464; the last is sent as 4,480
    // with 16 zeros. Full blocks are already multiples of 32, so padding stays inside the buffer.
    for (uint32_t offset = 0; offset < size; offset += AudioSystem::kStagingBufferSize) {
        const uint32_t want = std::min<uint32_t>(AudioSystem::kStagingBufferSize, size - offset);
        const uint32_t read = static_cast<uint32_t>(file.Read(buffer, want));
        if (read == 0) break;
        const uint32_t length = RoundUp32(read);
        std::memset(buffer + read, 0, length - read);
        plat::AudioWriteSourceData(source, offset, buffer, length);
        valid += read;
        if (read < want) break;
    }
    if (valid < size) {
        plat::Error("sound %s: data ends after %u of %u bytes; the rest stays silent\n", fileName, valid, size);
    }
    // Passes valid, which leaves out the padding and whatever a short file lacks.
    plat::AudioFinishSourceData(source, valid);
    file.Close();
    return source;
}

void donePlayingSource(AudioSystem* /*context*/, plat::AudioSource source) { plat::AudioFreeSourceVoices(source); }
