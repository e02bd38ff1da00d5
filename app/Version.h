#pragma once
// The program's version, shown by --help.
const char* MoxolarVersion();
