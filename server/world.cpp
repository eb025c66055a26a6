/*
 * Keeps sessions, demos, board entries and rate counts in a database, reached through a bounded
 * set of reused connections. Each operation takes a Lease, which hands out an idle connection,
 * opens another while below the limit, or waits for one to come back. The constructor brings the
 * schema up to date before anything else can use the tables. A session is added, then found, and
 * each accepted game moves it on in the same transaction that stores the demo and its entry.
 */
#include "server/world.h"

#include <algorithm>
#include <memory>

namespace kvserver {

namespace {

// A null column reads as 0; text that doesn't start with a number makes stoll throw.
std::int64_t Number(const std::optional<std::string>& text)
{
    return text ? std::stoll(*text) : 0;
}

// The schema's versions: each the statements that bring the one before to it.
std::vector<std::string> Migration(int version, const Database& db)
{
    // A database already at version 1 never runs case 1 again, so a change to the tables needs a
    // new case and a higher SCHEMA_VERSION, not an edit to an old one. An unknown version yields
    // no statements.
    switch (version) {
    case 1:
        return {
            "CREATE TABLE sessions (token TEXT PRIMARY KEY, seed BIGINT NOT NULL, mhz INTEGER NOT NULL,"
            " level INTEGER NOT NULL, code TEXT NOT NULL, board TEXT NOT NULL, opened_ms BIGINT NOT NULL,"
            " expires_ms BIGINT NOT NULL, games INTEGER NOT NULL, last_demo TEXT)",
            "CREATE TABLE demos (id TEXT PRIMARY KEY, session TEXT NOT NULL, body TEXT NOT NULL)",
            std::string("CREATE TABLE entries (seq ") + db.sequenceColumn() +
                ", id TEXT NOT NULL UNIQUE, board TEXT NOT NULL, initials TEXT NOT NULL,"
                " score BIGINT NOT NULL, frames BIGINT NOT NULL, at_ms BIGINT NOT NULL, session TEXT NOT NULL,"
                " game INTEGER NOT NULL, UNIQUE (session, game))",
            "CREATE INDEX entries_by_board ON entries (board, score DESC, seq)",
            "CREATE TABLE rates (address TEXT NOT NULL, kind TEXT NOT NULL, minute BIGINT NOT NULL,"
            " hits BIGINT NOT NULL, PRIMARY KEY (address, kind, minute))",
        };
    case 2:
        // Sessions a day past their end go, found by when they end.
        return {"CREATE INDEX sessions_by_end ON sessions (expires_ms)"};
    }
    return {};
}

} // namespace

// At least one connection is allowed, since with a limit of 0 the lease taken by Migrate would
// wait forever.
World::World(std::string where_, std::size_t connections) : where(std::move(where_)), most(std::max<std::size_t>(1, connections))
{
    Migrate();
}

World::Lease::Lease(World& w) : world(w)
{
    std::unique_lock<std::mutex> hold(world.lock);
    world.freed.wait(hold, [this] { return !world.idle.empty() || world.open < world.most; });
    if (!world.idle.empty()) {
        db = std::move(world.idle.back());
        world.idle.pop_back();
        return;
    }
    // The place is counted before the lock is dropped, so threads connecting at the same time
    // can't pass the limit, and a slow connect doesn't hold up the others.
    ++world.open;
    hold.unlock();
    try {
        db = Connect(world.where);
    } catch (...) {
        // A failed connect gives its place back and wakes one waiter, which may now open its own;
        // otherwise the pool would shrink for good.
        std::lock_guard<std::mutex> again(world.lock);
        --world.open;
        world.freed.notify_one();
        throw;
    }
}

World::Lease::~Lease()
{
    std::lock_guard<std::mutex> hold(world.lock);
    world.idle.push_back(std::move(db));
    world.freed.notify_one();
}

void World::Migrate()
{
    // The lease is declared before the transaction, so the transaction is destroyed first, while
    // the connection is still held. AddEntry relies on the same order.
    Lease db(*this);
    WriteTransaction t(*db);
    db->lockSchema();
    db->query("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    std::vector<Row> rows = db->query("SELECT version FROM schema_version");
    int version = rows.empty() ? 0 : static_cast<int>(Number(rows[0][0]));
    if (version > SCHEMA_VERSION)
        throw DbError("the database is of schema version " + std::to_string(version) + ", newer than this server's " +
                          std::to_string(SCHEMA_VERSION),
                      false);
    // The later UPDATE needs a row to change, so a new database starts with version 0. One at
    // version 1 with SCHEMA_VERSION 2 runs only the statements of version 2.
    if (rows.empty())
        db->query("INSERT INTO schema_version (version) VALUES (0)");
    for (int next = version + 1; next <= SCHEMA_VERSION; ++next) {
        for (const std::string& statement : Migration(next, *db))
            db->query(statement);
        db->query("UPDATE schema_version SET version = $1", {std::int64_t{next}});
    }
    t.commit();
}

// Returns the count for this address, kind and minute with the present hit included: 1 for the
// first, 2 for the next.
std::int64_t World::Hit(const std::string& address, const std::string& kind, std::int64_t minute)
{
    Lease db(*this);
    // Once a minute, the counts of the minutes before go, and the sessions
    // that ended a day ago (until then one sent late is told it expired).
    if (cleared.exchange(minute) != minute) {
        // The exchange lets only the first caller to bring a new minute do the clearing. Minutes
        // become milliseconds for the sessions: at minute 1500 the limit is (1500 - 1440) * 60000
        // = 3600000.
        db->query("DELETE FROM rates WHERE minute < $1", {minute});
        db->query("DELETE FROM sessions WHERE expires_ms < $1", {(minute - 24 * 60) * 60000});
    }
    std::vector<Row> rows = db->query(
        "INSERT INTO rates (address, kind, minute, hits) VALUES ($1, $2, $3, 1)"
        " ON CONFLICT (address, kind, minute) DO UPDATE SET hits = rates.hits + 1 RETURNING hits",
        {address, kind, minute});
    return rows.empty() ? 0 : Number(rows[0][0]);
}

void World::AddSession(const SessionRow& s)
{
    // The temporary Lease lasts to the end of the statement, then returns its connection.
    // last_demo is left null, which AddEntry takes to mean that no game has been recorded yet.
    Lease(*this)->query("INSERT INTO sessions (token, seed, mhz, level, code, board, opened_ms, expires_ms, games)"
               " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, 0)",
               {s.token, s.seed, std::int64_t{s.mhz}, std::int64_t{s.level}, s.code, s.board, s.openedMs, s.expiresMs});
}

std::optional<SessionRow> World::FindSession(const std::string& token)
{
    // Expiry isn't checked here: a session past its end is still returned until Hit deletes it, so
    // the caller must compare expiresMs.
    std::vector<Row> rows = Lease(*this)->query("SELECT token, seed, mhz, level, code, board, opened_ms, expires_ms, games,"
                                       " last_demo FROM sessions WHERE token = $1",
                                       {token});
    if (rows.empty())
        return std::nullopt;
    const Row& r = rows[0];
    SessionRow s;
    s.token = *r[0];
    s.seed = Number(r[1]);
    s.mhz = static_cast<int>(Number(r[2]));
    s.level = static_cast<int>(Number(r[3]));
    s.code = r[4].value_or("");
    s.board = r[5].value_or("");
    s.openedMs = Number(r[6]);
    s.expiresMs = Number(r[7]);
    s.games = static_cast<int>(Number(r[8]));
    s.lastDemo = r[9];
    return s;
}

std::optional<std::string> World::Demo(const std::string& id)
{
    std::vector<Row> rows = Lease(*this)->query("SELECT body FROM demos WHERE id = $1", {id});
    if (rows.empty())
        return std::nullopt;
    return rows[0][0];
}

// Returns the new entry's place on the board, counted from 1, or nothing if the session has
// changed since `before` was read. In that case neither demo nor entry is stored.
std::optional<std::int64_t> World::AddEntry(const SessionRow& before, int game, const std::string& board,
                                            const EntryRow& e, const std::string& demoText)
{
    Lease db(*this);
    WriteTransaction t(*db);
    // The session moves on only from where this demo was checked against it.
    std::vector<Row> moved =
        before.lastDemo
            ? db->query("UPDATE sessions SET games = $1, last_demo = $2 WHERE token = $3 AND games = $4 AND last_demo = $5"
                       " RETURNING token",
                       {std::int64_t{game}, e.id, before.token, std::int64_t{before.games}, *before.lastDemo})
            : db->query("UPDATE sessions SET games = $1, last_demo = $2 WHERE token = $3 AND games = $4 AND last_demo IS NULL"
                       " RETURNING token",
                       {std::int64_t{game}, e.id, before.token, std::int64_t{before.games}});
    if (moved.empty())
        return std::nullopt;
    db->query("INSERT INTO demos (id, session, body) VALUES ($1, $2, $3)", {e.id, before.token, demoText});
    std::vector<Row> seq = db->query("INSERT INTO entries (id, board, initials, score, frames, at_ms, session, game)"
                                    " VALUES ($1, $2, $3, $4, $5, $6, $7, $8) RETURNING seq",
                                    {e.id, board, e.initials, e.score, e.frames, e.atMs, before.token, std::int64_t{game}});
    // Equal scores rank by seq, the earlier one higher. With 500 and 300 on the board, a new 300
    // has two above it and takes place 3. The score is passed twice, for $2 and $3.
    std::vector<Row> above = db->query("SELECT COUNT(*) FROM entries WHERE board = $1 AND (score > $2 OR (score = $3 AND seq < $4))",
                                      {board, e.score, e.score, Number(seq.at(0)[0])});
    t.commit();
    return Number(above.at(0)[0]) + 1;
}

// Sorts by the same rule AddEntry ranks by, and the order entries_by_board is built in; change
// them together or the place reported won't match the list.
std::vector<EntryRow> World::Board(const std::string& board, int limit)
{
    std::vector<Row> rows = Lease(*this)->query("SELECT id, initials, score, frames, at_ms FROM entries WHERE board = $1"
                                       " ORDER BY score DESC, seq LIMIT $2",
                                       {board, std::int64_t{limit}});
    std::vector<EntryRow> entries;
    for (const Row& r : rows)
        entries.push_back({r[0].value_or(""), r[1].value_or(""), Number(r[2]), Number(r[3]), Number(r[4])});
    return entries;
}

} // namespace kvserver
