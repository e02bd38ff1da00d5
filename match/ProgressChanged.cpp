#include "match/ProgressChanged.h"

namespace {
bool s_ProgressChanged = false;
}

void MarkProgressChanged() { s_ProgressChanged = true; }
bool IsProgressChanged() { return s_ProgressChanged; }
void ClearProgressChanged() { s_ProgressChanged = false; }
