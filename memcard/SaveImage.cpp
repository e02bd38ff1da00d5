// The save image's layout, checksum and picture part.
#include "memcard/SaveImage.h"

#include <cstring>

#include "platform/log.h"

namespace save_image {
namespace {

// Indexed by language number, so the order is fixed. The fourth text is exactly 32 characters and
// fills its field with no padding.
const char* const s_Comment[] = {"High score table", "Tableau des meilleurs scores", "High score liste",
                                 "Classifica dei punteggi migliori", "Tabla de puntuaciones"};

// Copies text without its NUL into a field of spaces.
void PutText(uint8_t* field, const char* text) {
    // Spaces first, then the text over them: "Moxolar" leaves 25 spaces, and a text longer than 32
    // bytes is cut.
    std::memset(field, ' ', kTextBytes);
    size_t n = std::strlen(text);
    std::memcpy(field, text, n < static_cast<size_t>(kTextBytes) ? n : kTextBytes);
}

}  // namespace

int32_t Get32(const uint8_t* p) {
    // Each byte is widened to unsigned before its shift, so a high bit in p[0] never shifts into
    // the sign of an int. The bytes 00 00 01 02 give 258.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                                static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]));
}

void Put32(uint8_t* p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u >> 24);
    p[1] = static_cast<uint8_t>(u >> 16);
    p[2] = static_cast<uint8_t>(u >> 8);
    p[3] = static_cast<uint8_t>(u);
}

uint32_t CalculateCheckSum(const uint8_t* image) {
    uint32_t sum = 0;
    // Stops just before the stored checksum, so writing that value does not change the sum. The
    // bytes after the image proper are not covered either.
    for (int i = 0; i < kChecksum; ++i) sum += image[i];
    return sum;
}

bool VerifyFromMemory(const uint8_t* image) {
    // The version test also turns down a zeroed image, whose stored checksum and byte sum agree at
    // 0.
    return static_cast<uint32_t>(Get32(image + kChecksum)) == CalculateCheckSum(image) &&
           Get32(image + kVersion) == kVersionValue;
}

const char* Comment(int language) { return language >= 0 && language < 5 ? s_Comment[language] : s_Comment[0]; }

void BuildPicture(uint8_t* image, int language, const std::vector<uint8_t>* bannerTpl,
                  const std::vector<uint8_t>* iconTpl) {
    // Clears the whole 16384 bytes, progress part included, so the buffer must be that large and
    // PutProgress has to come afterwards.
    std::memset(image, 0, kFileBytes);
    PutText(image + kGameName, "Moxolar");
    PutText(image + kComment, Comment(language));
    if (bannerTpl) {
        TplFile tpl(*bannerTpl);
        const uint8_t* texels = tpl.C8Texels(0, kBannerPixelBytes);
        const uint8_t* palette = tpl.Palette(0, kPaletteBytes);
        // Both parts must be there before either is copied, so a banner never gets pixels without
        // its palette.
        if (texels && palette) {
            std::memcpy(image + kBannerPixels, texels, kBannerPixelBytes);
            std::memcpy(image + kBannerPalette, palette, kPaletteBytes);
        } else
            plat::Error("moxolar: icons/banner.tpl is not a 96x32 C8 banner with a palette; the banner stays blank\n");
    }
    if (iconTpl) {
        TplFile tpl(*iconTpl);
        bool whole = tpl.DescriptorCount() >= kIconFrameCount;
        // Frames are copied as they are found, and the first unusable one ends the loop.
        for (int i = 0; i < kIconFrameCount && whole; ++i) {
            const uint8_t* texels = tpl.C8Texels(i, kIconFrameBytes);
            if (texels) std::memcpy(image + kIconFrames + kIconFrameBytes * i, texels, kIconFrameBytes);
            whole = whole && texels;
        }
        // One palette serves all eight frames, taken from the last descriptor.
        const uint8_t* palette = whole ? tpl.Palette(kIconFrameCount - 1, kPaletteBytes) : nullptr;
        if (palette) std::memcpy(image + kIconPalette, palette, kPaletteBytes);
        if (!palette) {
            // Takes back frames copied before the failure: if frame 5 is unusable, frames 0 to 4
            // are already in the image.
            std::memset(image + kIconFrames, 0, kIconFrameBytes * kIconFrameCount);
            plat::Error(
                "moxolar: icons/memorycube.tpl is not eight 32x32 C8 frames with a palette; the icons stay blank\n");
        }
    }
}

void PutProgress(uint8_t* image, const Progress& progress) {
    Put32(image + kVersion, kVersionValue);
    uint8_t* entry = image + kHighScores + 4;  // after the highlight word
    for (const Progress::Score& s : progress.scores) {
        std::memcpy(entry, s.name, kNameBytes);
        // The twelfth byte is forced to NUL, which leaves at most 11 characters for a name.
        entry[kNameBytes - 1] = 0;
        Put32(entry + kNameBytes, s.score);
        entry += kNameBytes + 4;
    }
    Put32(image + kGameSpeed, progress.gameSpeed);
    // Three 4-byte values make a 12-byte row: type 2 with load 1 lands at 12524 + 24 + 4 = 12552.
    for (int t = 0; t < kGameTypes; ++t)
        for (int l = 0; l < kStackLoads; ++l) Put32(image + kOpenLevels + 12 * t + 4 * l, progress.openLevels[t][l]);
    Put32(image + kStackLoad, progress.stackLoad);
    Put32(image + kLanguage, progress.language);
    // Last, because the sum covers the picture and all the progress written above. A later change
    // to either needs a new checksum.
    Put32(image + kChecksum, static_cast<int32_t>(CalculateCheckSum(image)));
}

// The mirror of PutProgress: both walk the same offsets and must change together. Values come back
// unchecked, so their ranges are the caller's concern.
Progress GetProgress(const uint8_t* image) {
    Progress p;
    const uint8_t* entry = image + kHighScores + 4;
    for (Progress::Score& s : p.scores) {
        std::memcpy(s.name, entry, kNameBytes);
        s.name[kNameBytes - 1] = 0;
        s.score = Get32(entry + kNameBytes);
        entry += kNameBytes + 4;
    }
    p.gameSpeed = Get32(image + kGameSpeed);
    for (int t = 0; t < kGameTypes; ++t)
        for (int l = 0; l < kStackLoads; ++l) p.openLevels[t][l] = Get32(image + kOpenLevels + 12 * t + 4 * l);
    p.stackLoad = Get32(image + kStackLoad);
    p.language = Get32(image + kLanguage);
    return p;
}

// TPL: version, descriptor count and descriptor-array offset at 0, 4, 8; descriptors of two
// offsets (texture header, palette header; 0 absent); texture header: format at 4, texel data
// offset at 8; palette header: palette data offset at 8.
int64_t TplFile::At(int64_t offset) const {
    const uint8_t* p = Range(offset, 4);
    // Widened as unsigned, so a stored FFFFFFFF stays 4294967295 and cannot be taken for the -1 of
    // a failed read. Range refuses -1, which lets a failed At pass straight into it.
    return p ? static_cast<int64_t>(static_cast<uint32_t>(Get32(p))) : -1;
}

const uint8_t* TplFile::Range(int64_t offset, size_t bytes) const {
    // The offset is compared with the size first, so the subtraction cannot wrap. In a 100-byte
    // file, 4 bytes at offset 98 are refused because 2 remain.
    if (offset < 0 || static_cast<uint64_t>(offset) > m_Bytes.size() ||
        m_Bytes.size() - static_cast<size_t>(offset) < bytes)
        return nullptr;
    return m_Bytes.data() + offset;
}

int TplFile::DescriptorCount() const {
    int64_t count = At(4), table = At(8);
    if (count < 0 || table < 0) return 0;
    // Limits the claimed count to the 8-byte descriptors that fit: 100 bytes with the table at 12
    // hold 11, whatever the header says.
    int64_t fit = (static_cast<int64_t>(m_Bytes.size()) - table) / 8;
    return static_cast<int>(count < fit ? count : (fit > 0 ? fit : 0));
}

const uint8_t* TplFile::C8Texels(int i, size_t bytes) const {
    if (i < 0 || i >= DescriptorCount()) return nullptr;
    int64_t header = At(At(8) + 8 * i);
    // Covers both an absent header (0) and an unreadable offset (-1).
    if (header <= 0 || At(header + 4) != kTplC8) return nullptr;
    // Height and width (16 bits each) at 0 and 2: one byte per texel.
    const uint8_t* size = Range(header, 4);
    // size is not null here, since the format was just read from 4 bytes further on. A 32 by 96
    // banner gives 3072 texels, exactly the bytes asked for.
    if (static_cast<size_t>(size[0] << 8 | size[1]) * static_cast<size_t>(size[2] << 8 | size[3]) < bytes)
        return nullptr;
    return Range(At(header + 8), bytes);
}

const uint8_t* TplFile::Palette(int i, size_t bytes) const {
    if (i < 0 || i >= DescriptorCount()) return nullptr;
    // The second offset of the descriptor, 4 bytes in, leads to the palette header.
    int64_t header = At(At(8) + 8 * i + 4);
    if (header <= 0) return nullptr;
    return Range(At(header + 8), bytes);
}

}  // namespace save_image
