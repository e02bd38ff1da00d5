// The game's movies: what each one shows, frame by frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/moviegen/Paint.h"

namespace moviegen {

struct MovieSpec {
    std::string name;
    int frames = 0;
    int loopFrame = -1;  // -1: plays once; else the loop [loopFrame, frames) must join up
    float frameRate = 30;
    int quality = 80;
    // Text the screens draw over it: rows that must stay dark (mean Y at most 90).
    std::vector<std::pair<int, int>> darkRows;
    std::function<void(Canvas&, int frame)> paint;
};

// Every movie on the disc, in a fixed order.
const std::vector<MovieSpec>& AllMovies();
const MovieSpec* FindMovie(const std::string& name);

}  // namespace moviegen
