// The disc builder: writes every model and image file of the game under a disc folder.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/discgen/Catalogue.h"

int main(int argc, char** argv) {
    std::string out;
    for (int i = 1; i < argc; ++i) {
        // A trailing --out with no folder after it fails this test, matches nothing below and ends
        // in the usage message with status 2.
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--list") == 0) {
            // Acts as soon as --list is met, so an earlier --out is dropped and nothing is
            // written.
            for (const auto& n : discgen::ModelNames()) std::printf("%s\n", discgen::ModelPath(n).c_str());
            for (const auto& n : discgen::ImageNames()) std::printf("%s\n", discgen::ImagePath(n).c_str());
            return 0;
        } else {
            std::fprintf(stderr, "usage: discgen --out DISC_DIR | --list\n");
            return 2;
        }
    }
    // Reached with no arguments, or when --out was given an empty string.
    if (out.empty()) {
        std::fprintf(stderr, "usage: discgen --out DISC_DIR | --list\n");
        return 2;
    }
    std::string error;
    if (!discgen::WriteDisc(out, error)) {
        std::fprintf(stderr, "discgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
