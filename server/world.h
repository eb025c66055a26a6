#pragma once
// The world table's records: sessions, entries and their demos, and the
// rate counts, in one database whose schema the server migrates itself.
// A few connections are shared by the server's threads, each lent to one
// request at a time; every write is one transaction.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/database.h"

namespace kvserver {

struct SessionRow {
    std::string token;
    std::int64_t seed = 0;
    int mhz = 0;
    int level = 1;
    std::string code;
    std::string board;
    std::int64_t openedMs = 0;
    std::int64_t expiresMs = 0;
    int games = 0;                        // the games of the run listed so far
    std::optional<std::string> lastDemo;  // the id of the demo that listed the last
};

struct EntryRow {
    std::string id; // also its demo's
    std::string initials;
    std::int64_t score = 0;
    std::int64_t frames = 0;
    std::int64_t atMs = 0;
};

class World {
public:
    // Connects once (so a wrong address fails at start) and migrates the
    // schema; keeps at most `connections` open.
    World(std::string where, std::size_t connections);

    // Counts one request of `kind` from `address` in this minute; the count so far.
    std::int64_t Hit(const std::string& address, const std::string& kind, std::int64_t minute);
    void AddSession(const SessionRow& session);
    std::optional<SessionRow> FindSession(const std::string& token);
    std::optional<std::string> Demo(const std::string& id);
    // Lists `entry` as game `game` of the session, its demo with it, if the
    // session still stands where `before` found it (no other demo of the run
    // listed meanwhile); its rank on the board, or nullopt if it moved on.
    std::optional<std::int64_t> AddEntry(const SessionRow& before, int game, const std::string& board,
                                         const EntryRow& entry, const std::string& demoText);
    // The board's best `limit` entries, best first (a tie keeps the earlier).
    std::vector<EntryRow> Board(const std::string& board, int limit);

    static constexpr int SCHEMA_VERSION = 2;

private:
    // A connection lent for one call, given back as it ends.
    class Lease {
    public:
        explicit Lease(World& w);
        ~Lease();
        Database& operator*() { return *db; }
        Database* operator->() { return db.get(); }

    private:
        World& world;
        std::unique_ptr<Database> db;
    };
    void Migrate();

    std::string where;
    std::size_t most;
    std::mutex lock;
    std::condition_variable freed;
    std::vector<std::unique_ptr<Database>> idle;
    std::size_t open = 0;
    std::atomic<std::int64_t> cleared{0}; // the minute the old rate counts went
};

} // namespace kvserver
