// The painted regional seas: sky, clouds, sun, the sea in perspective and each region's
// landmarks, drawn into a rectangle of a frame for one moment of a flight.
#pragma once

#include <string>

#include "tools/moviegen/Paint.h"

namespace moviegen {

// A moment of the view. The sea repeats every kSeaPeriod of scroll, the panorama (landmarks,
// clouds, stars) every kPanorama pixels of pan, and everything that sways every whole turn, so
// a loop joins up when its moves are whole periods.
struct View {
    float scroll = 0;  // along the sea, in sea units
    float height = 1;  // the eye over the water (1 calm, more while flying in)
    float pan = 0;     // across the panorama, in pixels of a 640-wide frame
    float drift = 0;   // clouds and aurora: a small offset, in cloud cells
    float sway = 0;    // boats, lights, rain, stars and the swell, in turns
    float flash = 0;   // lightning 0..1
    float light = 1;   // overall brightness
};
constexpr float kSeaPeriod = 32;
constexpr float kPanorama = 1280;

enum class Region { China, India, Egypt, Med, Arctic, Atlantic, Pacific, Gulf, Dusk, Night, Dawn, Storm };
Region RegionNamed(const std::string& name);

void PaintSea(Canvas& c, const Rect& r, Region region, const View& v);
// Where the horizon lies in a rectangle.
float HorizonY(const Rect& r);

}  // namespace moviegen
