// Command-line options: the input is the arguments, separated by zero bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"moxolar"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    args.push_back(current);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    plat::Options options;
    std::string err;
    bool help = false;
    plat::ParseArgs(static_cast<int>(args.size()), argv.data(), options, err, &help);
    return 0;
}
