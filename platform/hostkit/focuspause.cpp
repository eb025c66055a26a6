/*
 * Queues a press and release of P once for a pending pause, then offers them to the port at once.
 */
#include "platform/hostkit/focuspause.h"

#include "machine/machine.h"
#include "platform/hostkit/keyfeed.h"

namespace kv {

bool FocusPause::frameBegins(KeyFeed& feed, Machine& m, std::int64_t nowUs)
{
    if (!due)
        return false;
    due = false;
    feed.down(m, scan::P, static_cast<std::uint8_t>(scan::charOf(scan::P)));
    feed.up(scan::P);
    feed.apply(m, nowUs);
    return true;
}

} // namespace kv
