// The save file's image: two comment lines, the banner and icons the console's card menu shows,
// then the game's progress and a checksum. Integers are 32-bit, signed, big-endian; texts carry
// no NUL. The file is 16384 bytes; the image proper is its first 12584.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace save_image {

constexpr int kFileBytes = 16384;
constexpr int kImageBytes = 12584;
constexpr int kGameName = 0;
constexpr int kComment = 32;
constexpr int kTextBytes = 32;
constexpr int kBannerPixels = 64;
constexpr int kBannerPixelBytes = 3072;
constexpr int kBannerPalette = 3136;
constexpr int kPaletteBytes = 512;
constexpr int kIconFrames = 3648;
constexpr int kIconFrameBytes = 1024;
constexpr int kIconFrameCount = 8;
constexpr int kIconPalette = 11840;
constexpr int kVersion = 12352;
constexpr int kHighScores = 12356;
constexpr int kHighScoreBytes = 164;
constexpr int kGameSpeed = 12520;
constexpr int kOpenLevels = 12524;
constexpr int kStackLoad = 12572;
constexpr int kLanguage = 12576;
constexpr int kChecksum = 12580;
constexpr int32_t kVersionValue = 2;

constexpr int kScoreEntries = 10;
constexpr int kNameBytes = 12;
constexpr int kGameTypes = 4;
constexpr int kStackLoads = 3;

int32_t Get32(const uint8_t* p);
void Put32(uint8_t* p, int32_t v);

// What the image carries of the game's progress.
struct Progress {
    struct Score {
        char name[kNameBytes] = {};
        int32_t score = 0;
    };
    Score scores[kScoreEntries];
    int32_t gameSpeed = 0;
    int32_t openLevels[kGameTypes][kStackLoads] = {};
    int32_t stackLoad = 0;
    int32_t language = 0;
};

// The byte sum of offsets 0 to 12579, wrapping in 32 bits.
uint32_t CalculateCheckSum(const uint8_t* image);
// Stored checksum right and version 2.
bool VerifyFromMemory(const uint8_t* image);

// The picture part: comment lines (the comment of language, 0-4) and banner and icons from the
// two TPL files' bytes; a file that is missing or unusable leaves its part zero.
void BuildPicture(uint8_t* image, int language, const std::vector<uint8_t>* bannerTpl,
                  const std::vector<uint8_t>* iconTpl);
const char* Comment(int language);

// The progress part: version, progress, checksum. The highlight word of the table is left as it is.
void PutProgress(uint8_t* image, const Progress& progress);
// The progress of an image (no verification); names always end in NUL.
Progress GetProgress(const uint8_t* image);

// A TPL texture file read whole, parsed by its offsets with every range checked.
class TplFile {
public:
    explicit TplFile(const std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}
    int DescriptorCount() const;
    // The texel data of descriptor i when it is C8 with at least `bytes` bytes, else null.
    const uint8_t* C8Texels(int i, size_t bytes) const;
    // The palette data of descriptor i with at least `bytes` bytes, else null.
    const uint8_t* Palette(int i, size_t bytes) const;

private:
    // The 32-bit value at offset, or -1 when it is outside the file.
    int64_t At(int64_t offset) const;
    const uint8_t* Range(int64_t offset, size_t bytes) const;
    const std::vector<uint8_t>& m_Bytes;
};

constexpr uint32_t kTplC8 = 9;

}  // namespace save_image
