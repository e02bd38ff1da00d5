// Every raise of the unlock state (levels, loads, speeds) marks the progress as changed, so
// the configuration menu can offer to save it.
//
// Interim home of the flag until the application object carries it; then these forward to it.
#pragma once

void MarkProgressChanged();
bool IsProgressChanged();
void ClearProgressChanged();
