#pragma once
// A fixed pseudo-random value 0..255 for a pixel position and a seed: the
// grain of stone, the fraying of smoke and the flicker of flames, the same on
// every run.
namespace mkdata {

int grain(int x, int y, int seed);

} // namespace mkdata
