/*
 * Routes each message to one process-wide sink, built on first use, or to standard error while
 * none is set.
 */
#include "files/say.h"

#include <iostream>

namespace kv {

namespace {

MessageSink& Sink()
{
    static MessageSink sink;
    return sink;
}

} // namespace

void SetMessageSink(MessageSink sink)
{
    Sink() = std::move(sink);
}

void Say(const std::string& line)
{
    if (Sink())
        Sink()(line);
    else
        std::cerr << "kveltrim: " << line << "\n";
}

} // namespace kv
