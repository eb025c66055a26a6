#pragma once
// The per-frame waits derived from the stated processor speed, and the
// frame limiter: a frame lasts a base period plus WAIT milliseconds,
// measured from its start, so the frame's own work is absorbed into it.

#include "game/gamestate.h"
#include "machine/machine.h"

namespace kv {

// What a frame's work took on the machines the waits were tuned for.
constexpr int FRAME_BASE_MS = 6;

void setspeed(i16 sp, i16& s1, i16& s2, i16& s3, i16& s4);

// Waits until FRAME_BASE_MS + WAIT ms have passed since the frame began.
void FrameWait(Machine& m, i16 WAIT);

} // namespace kv
