// What each of the thirteen codes opens from a fresh save (CLASSIC and KNOCKOUT open to level
// 2, SILVER, speeds to NORMAL), shared by the tests of the codes and of their typing.
#pragma once

#include <string>

#include <gtest/gtest.h>

struct CodeCase {
    const char* code;
    int speed;          // highest open speed afterwards
    int classicSilver;  // highest open CLASSIC level on SILVER
    int blindPlatinum;  // highest open BLIND level on PLATINUM
    int load;           // highest open load
};

inline const CodeCase kCodeCases[] = {
    {"YEFGODNUSP", 4, 2, -1, 0}, {"WOMBRIXTEL", 5, 2, -1, 0}, {"PLIXTHUBAW", 6, 2, -1, 0}, {"DRUVMOLKEN", 7, 2, -1, 0},
    {"KOBWALDIMS", 8, 2, -1, 0}, {"JUSKAVRENT", 3, 3, -1, 0}, {"FELMOTRAZY", 3, 4, -1, 0}, {"NIWDACHURB", 3, 5, -1, 0},
    {"BROXLEMTUF", 3, 6, -1, 0}, {"VESKOPLANU", 3, 7, -1, 0}, {"GRUDLIMPOX", 3, 7, 7, 2},  {"TARNFOBWIL", 3, 2, -1, 1},
    {"QUOBDELVAK", 3, 2, -1, 2},
};

inline std::string CodeCaseName(const ::testing::TestParamInfo<CodeCase>& info) { return info.param.code; }
