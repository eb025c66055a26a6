#pragma once
// What the world table reads from players: a session's arguments, a
// submitted game (JSON holding its initials and its demo), and what it
// answers from them that needs no database: the boards, whether one demo
// of a run extends another, text cleaned for a log or a reply.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "demo/demo.h"

namespace kvserver {

// A request refused: its HTTP status and one plain sentence.
struct Refusal {
    int status = 400;
    std::string error;
};

// The largest request body taken; a demo of a six-hour run fits in it.
constexpr std::size_t MAX_BODY_BYTES = 16u << 20;

// A run's arguments, as the game takes them: speed, start level, code.
struct RunArgs {
    int mhz = 33;
    int level = 1;
    std::string code;
    // The game's own arguments for them (no start level is level 1).
    bool Match(const std::vector<std::string>& args) const;
};
std::variant<RunArgs, Refusal> ReadSessionRequest(const std::string& body);

// A board: the games that play alike. Speeds with the same frame waits at
// every stage play alike (the game takes its speed in whole twentieths of
// MHz), so they share a board, as do codes that give the same shots.
struct Board {
    std::string key;       // stored with each entry
    int fromMhz = 0, toMhz = 0; // the speeds that share it
    int level = 1;
    int shots = 3;
};
Board BoardOf(const RunArgs& run);
// The query of a board (?mhz=33&level=1&code=), checked as a session's arguments are.
std::variant<RunArgs, Refusal> ReadBoardQuery(const std::optional<std::string>& mhz,
                                              const std::optional<std::string>& level,
                                              const std::optional<std::string>& code);

struct Submission {
    std::string session;
    std::string initials; // three of the game's own characters, as it stores them
    std::string demoText; // byte for byte as sent
    kv::Demo demo;
};
// Reads a submission; `known` are the fields this build's checks hash, all
// of which a demo must check.
std::variant<Submission, Refusal> ReadSubmission(const std::string& body, const std::vector<std::string>& known);

// Whether `now` is `before` played on: the same header, and every read and
// check of `before` at the start of `now`.
bool Extends(const kv::Demo& now, const kv::Demo& before);

// Text from outside as it may go into a log line or a reply: control bytes
// and bytes beyond ASCII as \xHH, cut to `most` characters.
std::string Clean(const std::string& text, std::size_t most = 80);

} // namespace kvserver
