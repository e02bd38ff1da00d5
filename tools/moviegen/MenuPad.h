// The "Menu" movie's slides: the pad under the main menu's lights, over the night sea.
#pragma once

#include "tools/moviegen/Paint.h"

namespace moviegen {

void PaintMenu(Canvas& c, int frame);

}  // namespace moviegen
