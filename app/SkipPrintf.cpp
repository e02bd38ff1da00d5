/*
 * Constructing the static skipper is what turns the engine's output off.
 */
#include "app/SkipPrintf.h"

#include "platform/log.h"

SkipPrintf SkipPrintf::skipper;

SkipPrintf::SkipPrintf() { plat::SetEngineOutput(false); }
