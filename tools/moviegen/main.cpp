// moviegen: writes the game's THP movies.
//   moviegen --out DISC NAME...   each named movie into DISC/movies/NAME.thp
//   moviegen --list               the names of every movie
//   moviegen --sheet PNG NAME...  a sheet of each movie's first, loop and last frames
// Frames are painted in parallel but each is a pure function of its number, so the files are
// the same on every run.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "movie/ThpFormat.h"
#include "tools/moviegen/Scenes.h"
#include "tools/moviegen/Thp.h"
#include "tools/png/Png.h"

using namespace moviegen;

namespace {

constexpr int kWidth = 640, kHeight = 480;
// Compared with a JPEG plus its 12 bytes of sizes, before padding. As 102400 is a multiple of 32,
// padding cannot push an accepted frame over it.
constexpr size_t kFrameLimit = 100 * 1024;

// The result of one movie: jpegs is indexed by frame number, kept runs parallel to the list of
// wanted frames. When ok is false, some JPEG may be empty or too large.
struct Encoded {
    std::vector<std::vector<uint8_t>> jpegs;
    std::vector<YuvPicture> kept;  // frames asked for by the sheet
    bool ok = true;
};

// Averages luma over rows y0 up to but not including y1. The band must hold at least one row, or
// this divides by zero.
float MeanY(const YuvPicture& p, int y0, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < p.width; ++x) sum += p.y[static_cast<size_t>(y) * p.width + x];
    return float(sum / (double(y1 - y0) * p.width));
}

// Workers take frame numbers from a shared counter and store results by number, so the finishing
// order does not show in the output. Both vectors get their full size before the threads start;
// each worker then writes to different elements and needs no lock.
Encoded Render(const MovieSpec& m, const std::vector<int>& keep) {
    Encoded out;
    out.jpegs.resize(static_cast<size_t>(m.frames));
    out.kept.resize(keep.size());
    std::atomic<int> next{0};
    std::atomic<bool> ok{true};
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of one.
    const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    auto work = [&] {
        // Each thread has its own encoder and buffers, which it reuses from frame to frame.
        JpegEncoder encoder;
        Canvas canvas(kWidth, kHeight);
        YuvPicture yuv;
        // The atomic increment hands each frame to exactly one worker; a number at or past the end
        // stops that worker.
        for (int f; (f = next++) < m.frames;) {
            canvas.Fill({});
            m.paint(canvas, f);
            canvas.ToYuv(yuv, static_cast<uint32_t>(f));
            // Lower the quality for a frame that would not fit the player's read buffer.
            int q = m.quality;
            // From quality 80 the retries go 75, 70 and so on down to 30. An encoding failure
            // gives an empty JPEG, which passes the size test and ends the loop, so it is checked
            // separately below.
            std::vector<uint8_t> jpeg = encoder.Encode(yuv, q);
            while (jpeg.size() + 12 > kFrameLimit && q > 30) jpeg = encoder.Encode(yuv, q -= 5);
            if (jpeg.empty() || jpeg.size() + 12 > kFrameLimit) ok = false;
            // Text rows must be dark from the loop frame on; a negative loop frame means the whole
            // movie is checked. A bright band fails the movie, but the other frames still run, so
            // every offending one is reported.
            if (f >= std::max(m.loopFrame, 0)) {
                for (auto& band : m.darkRows) {
                    const float mean = MeanY(yuv, band.first, band.second);
                    if (mean > 90) {
                        std::fprintf(stderr, "moviegen: %s frame %d: text rows %d-%d too bright (mean Y %.1f)\n",
                                     m.name.c_str(), f, band.first, band.second, mean);
                        ok = false;
                    }
                }
            }
            out.jpegs[static_cast<size_t>(f)] = std::move(jpeg);
            // No break here: a short movie can ask for the same frame in several slots, and each
            // needs its copy.
            for (size_t k = 0; k < keep.size(); ++k)
                if (keep[k] == f) out.kept[k] = yuv;
        }
    };
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i) pool.emplace_back(work);
    for (auto& t : pool) t.join();
    out.ok = ok;
    return out;
}

// The game's own conversion of a Y, U, V picture, as the player shows it.
void ToRgba(const YuvPicture& p, std::vector<uint8_t>& rgba, int x0, int y0, int stride, int scale) {
    // Takes the top left pixel of each scale by scale block, without averaging. The target
    // position and stride count pixels, not bytes.
    for (int y = 0; y < p.height / scale; ++y)
        for (int x = 0; x < p.width / scale; ++x) {
            const int sx = x * scale, sy = y * scale;
            const float Y = p.y[static_cast<size_t>(sy) * p.width + sx];
            const float U = p.u[static_cast<size_t>(sy / 2) * (p.width / 2) + sx / 2];
            const float V = p.v[static_cast<size_t>(sy / 2) * (p.width / 2) + sx / 2];
            // Neutral chroma of 128 nearly keeps grey: Y = 100 gives about 99.7, 99.7 and 98.9.
            // Clamping comes before the byte casts, since an out of range float has no defined
            // result there.
            const float r = std::clamp(Y + 2 * (179 * V / 255 - 90), 0.0f, 255.0f);
            const float b = std::clamp(Y + 2 * (226 * U / 255 - 114), 0.0f, 255.0f);
            const float ga = std::clamp(Y + 135 - 88 * U / 255 - 182 * V / 255, 0.0f, 255.0f);
            // Green is clamped once before it is mixed about half and half with Y, so folding the
            // two steps together would change saturated colours.
            const float g = std::clamp((1 - 128.0f / 255) * ga + 128.0f / 255 * Y, 0.0f, 255.0f);
            uint8_t* o = &rgba[(static_cast<size_t>(y0 + y) * stride + x0 + x) * 4];
            o[0] = uint8_t(r);
            o[1] = uint8_t(g);
            o[2] = uint8_t(b);
            o[3] = 255;
        }
}

int Usage() {
    std::fprintf(stderr, "usage: moviegen --out DISC NAME... | --list | --sheet PNG NAME...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string mode = argv[1];
    if (mode == "--list") {
        for (const auto& m : AllMovies()) std::printf("%s\n", m.name.c_str());
        return 0;
    }
    if (argc < 4 || (mode != "--out" && mode != "--sheet")) return Usage();
    const std::string target = argv[2];
    std::vector<const MovieSpec*> movies;
    // All names are looked up before any painting, so a misspelled one stops the run before output
    // is written.
    for (int i = 3; i < argc; ++i) {
        const MovieSpec* m = FindMovie(argv[i]);
        if (!m) {
            std::fprintf(stderr, "moviegen: no movie named %s\n", argv[i]);
            return 1;
        }
        movies.push_back(m);
    }
    if (mode == "--sheet") {
        // Rows of three thumbnails (a quarter size): first frame, loop frame, last frame.
        const int tw = kWidth / 4, th = kHeight / 4, stride = tw * 3 + 8;
        // Thumbnails are 160 by 120 with gaps of 4, so they start at x = 0, 164 and 328 in a row
        // 488 wide. The zero fill leaves the gaps transparent.
        std::vector<uint8_t> rgba(static_cast<size_t>(stride) * (th + 4) * movies.size() * 4, 0);
        for (size_t i = 0; i < movies.size(); ++i) {
            const MovieSpec& m = *movies[i];
            // Without a loop frame above 0 the middle frame stands in for it.
            const std::vector<int> keep = {0, m.loopFrame > 0 ? m.loopFrame : m.frames / 2, m.frames - 1};
            Encoded e = Render(m, keep);
            for (int k = 0; k < 3; ++k)
                ToRgba(e.kept[static_cast<size_t>(k)], rgba, k * (tw + 4), int(i) * (th + 4), stride, 4);
        }
        const std::vector<uint8_t> png = toolpng::EncodePng(stride, int(movies.size()) * (th + 4), rgba);
        std::ofstream(target, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return 0;
    }
    for (const MovieSpec* m : movies) {
        // Movies are finished one at a time, so those written before a failure stay on disk.
        Encoded e = Render(*m, {});
        if (!e.ok) {
            std::fprintf(stderr, "moviegen: %s not written\n", m->name.c_str());
            return 1;
        }
        const std::string bytes = BuildThp(kWidth, kHeight, m->frameRate, e.jpegs);
        // Read back from the header, this is the padded size of the largest frame, not its bare
        // JPEG length.
        const uint32_t largest = thp::ReadBig32(reinterpret_cast<const uint8_t*>(bytes.data()) + thp::kLargestFrameAt);
        if (thp::NeedMemory(kWidth, kHeight, largest) > thp::kPlayerBlockBytes) {
            std::fprintf(stderr, "moviegen: %s needs more than the player's block\n", m->name.c_str());
            return 1;
        }
        // The movies directory must already exist, since opening the output does not create it.
        if (!WriteIfChanged(target + "/movies/" + m->name + ".thp", bytes)) {
            std::fprintf(stderr, "moviegen: cannot write %s\n", m->name.c_str());
            return 1;
        }
    }
    return 0;
}
