/*
 * Supplies the version as a string literal, which callers must not free.
 */
#include "app/Version.h"

const char* MoxolarVersion() { return "0.1.0"; }
