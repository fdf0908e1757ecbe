// The dart as the bench recognises it on screen.
#pragma once

// The dart's picture, to know it when it is painted and when it has gone.
#include <cstdint>
#include <vector>

namespace bench {

struct Sprite {
    int width = 0, height = 0;
    std::vector<long> pixels;  // 0xRRGGBB, or -1 where the picture lets the board through
};

// The game's own dart picture, from its XPM source.
Sprite readDart();

// Every opaque pixel of the sprite shows in the shot of its rectangle.
bool dartShows(const Sprite& dart, const std::vector<std::uint32_t>& shot);
// No white or yellow pixel of the dart is there: the board has neither colour.
bool dartGone(const Sprite& dart, const std::vector<std::uint32_t>& shot);

}  // namespace bench
