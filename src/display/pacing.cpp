#include "display/pacing.h"

namespace kv {

void setspeed(i16 sp, i16& s1, i16& s2, i16& s3, i16& s4)
{
    // The speeds are whole counts: sp is taken in whole twentieths, and each
    // product is cut toward zero to 16 bits (3 x 2.79 gives 8).
    float f = static_cast<float>(sp / 20);
    s1 = static_cast<i16>(f * 2.0f);
    s2 = static_cast<i16>(f * 1.0f);
    s3 = static_cast<i16>(f * 5.0f);
    s4 = static_cast<i16>(static_cast<double>(f) * 2.79);
}

void FrameWait(Machine& m, i16 WAIT)
{
    m.sleepUntil(m.frameStartUs() + (FRAME_BASE_MS + WAIT) * std::int64_t{1000});
}

} // namespace kv
