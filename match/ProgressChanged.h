// Every raise of the unlock state (levels, loads, speeds) sets the application's
// progress-changed flag, so the configuration menu can offer to save it.
#pragma once

// Sets ZuziDaz's progress-changed flag; does nothing while there is no application object.
void MarkProgressChanged();
