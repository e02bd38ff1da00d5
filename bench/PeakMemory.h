// The process's peak resident memory, for the benchmarks that report it.
#pragma once

#include <fstream>
#include <string>

namespace bench {

// The peak resident memory of the process so far (VmHWM), in MiB; 0 when unknown.
inline double PeakResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            double kib = 0.0;
            status >> kib;
            return kib / 1024.0;
        }
    }
    return 0.0;
}

}  // namespace bench
