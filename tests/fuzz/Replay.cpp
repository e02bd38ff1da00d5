// Runs a fuzz target's LLVMFuzzerTestOneInput once over each given input, without libFuzzer, so
// that every ordinary and sanitizer build checks the kept regression cases and the seeds.
// Arguments: files, folders (every file below them), or "folder/*.ext" (its files ending in
// .ext). A folder that does not exist is skipped: a target may have no regression cases yet.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

namespace {

void Collect(const std::string& arg, std::vector<fs::path>& out) {
    std::error_code ec;
    size_t star = arg.find("/*");
    if (star != std::string::npos) {
        const fs::path folder = arg.substr(0, star);
        const std::string suffix = arg.substr(star + 2);
        for (const auto& e : fs::directory_iterator(folder, ec))
            if (e.is_regular_file() && e.path().string().ends_with(suffix)) out.push_back(e.path());
        return;
    }
    if (fs::is_directory(arg, ec)) {
        for (const auto& e : fs::recursive_directory_iterator(arg, ec))
            if (e.is_regular_file() && e.path().filename() != "README.md") out.push_back(e.path());
    } else if (fs::is_regular_file(arg, ec)) {
        out.emplace_back(arg);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) Collect(argv[i], inputs);
    for (const fs::path& p : inputs) {
        std::ifstream in(p, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::fprintf(stderr, "replay: %s (%zu bytes)\n", p.c_str(), bytes.size());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::fprintf(stderr, "replay: %zu inputs\n", inputs.size());
    return 0;
}
