#pragma once
// The world table's API, as the HTTP server calls it: each request's reply
// (a status and JSON) from its address, body or path.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/datafiles.h"
#include "server/submission.h"
#include "server/verify.h"
#include "server/world.h"

namespace kvserver {

struct ApiSettings {
    std::int64_t sessionLifeS = 6 * 3600;
    std::int64_t ratePerMinute = 60; // sessions, and scores, from one address
    // For tests only: each session is taken as opened this long before it
    // was, so a game can be sent at once instead of after it was played.
    std::int64_t testBackdateMs = 0;
};

struct Reply {
    int status = 200;
    std::string body;
    std::string type = "application/json";
};
Reply Error(int status, const std::string& sentence);

class Api {
public:
    Api(World& world, VerifyPool& pool, const kv::DataFiles& data, ApiSettings settings);

    Reply NewSession(const std::string& address, const std::string& body);
    Reply NewScore(const std::string& address, const std::string& body);
    // The board's best `limit` entries (1 to 1000; default 100).
    Reply GetBoard(const std::optional<std::string>& mhz, const std::optional<std::string>& level,
                   const std::optional<std::string>& code, const std::optional<std::string>& limit);
    Reply GetDemo(const std::string& id);

private:
    std::optional<Reply> Limited(const std::string& address, const char* kind);
    Reply Judge(const Submission& claim, const SessionRow& session, std::int64_t arrivedMs);

    World& world;
    VerifyPool& pool;
    const kv::DataFiles& data;
    ApiSettings settings;
    std::vector<std::string> known;
};

} // namespace kvserver
