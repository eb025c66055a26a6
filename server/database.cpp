/*
 * Implements the Database interface over SQLite and over PostgreSQL; Connect picks one by the form
 * of the address. Both run SQL with bound values, return each column as text or nullopt, and turn
 * a failed statement into a DbError. The SQL that differs between them, for starting a write,
 * numbering rows and locking the schema, sits behind virtual methods. Neither class has a lock of
 * its own, and a transaction belongs to the connection, so threads must not share one.
 */
#include "server/database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstring>

namespace kvserver {

namespace {

class SqliteDatabase : public Database {
public:
    explicit SqliteDatabase(const std::string& file)
    {
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // SQLite gives a handle even when most opens fail, and it holds the message, so the
            // text is copied before the close. The destructor does not run after a throw here,
            // hence the explicit close.
            std::string why = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            throw DbError("cannot open " + file + ": " + why, false);
        }
        sqlite3_busy_timeout(db, 10000);
        // The write-ahead log lets readers go on while one writes; a commit
        // is on the disk before it returns, so an accepted entry survives
        // the process killed, or the machine stopped, at any moment.
        query("PRAGMA journal_mode=WAL");
        query("PRAGMA synchronous=FULL");
    }
    ~SqliteDatabase() override
    {
        // Statements go before the connection: sqlite3_close refuses to close while one is still
        // unfinalized.
        for (auto& [sql, stmt] : cache)
            sqlite3_finalize(stmt);
        sqlite3_close(db);
    }

    std::vector<Row> run(const std::string& sql, const std::vector<Param>& params) override
    {
        sqlite3_stmt* stmt = Prepared(sql);
        // A cached statement keeps its state and values from the last run; SQLite refuses new
        // bindings until it is reset.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        for (std::size_t i = 0; i < params.size(); ++i) {
            // Positions start at 1. SQLite treats $1 and $2 as names and numbers them by first
            // appearance, so SQL that mentions $2 before $1 would get params[0] for $2.
            int at = static_cast<int>(i + 1);
            if (auto* n = std::get_if<std::int64_t>(&params[i]))
                sqlite3_bind_int64(stmt, at, *n);
            else {
                const std::string& text = std::get<std::string>(params[i]);
                sqlite3_bind_text(stmt, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            }
        }
        std::vector<Row> rows;
        for (;;) {
            int step = sqlite3_step(stmt);
            if (step == SQLITE_DONE)
                break;
            if (step != SQLITE_ROW) {
                std::string why = sqlite3_errmsg(db);
                // The low byte of an extended code is the primary one: 2067, a broken UNIQUE rule,
                // gives 19, which is SQLITE_CONSTRAINT. Both message and code are read before the
                // reset.
                bool conflict = (sqlite3_extended_errcode(db) & 0xFF) == SQLITE_CONSTRAINT;
                sqlite3_reset(stmt);
                throw DbError("database: " + why, conflict);
            }
            Row row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                    row.emplace_back();
                } else {
                    // The text is fetched before its length, because the call may convert the
                    // value: an integer 42 comes back as "42", with length 2.
                    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(stmt);
        return rows;
    }
    void beginWrite() override { query("BEGIN IMMEDIATE"); }
    const char* sequenceColumn() const override { return "INTEGER PRIMARY KEY AUTOINCREMENT"; }
    void lockSchema() override {} // BEGIN IMMEDIATE holds the file's write lock

private:
    sqlite3_stmt* Prepared(const std::string& sql)
    {
        // Each distinct SQL text stays prepared until the connection closes, so values belong in
        // the parameters, not in the text.
        for (auto& [text, stmt] : cache)
            if (text == sql)
                return stmt;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw DbError(std::string("database: ") + sqlite3_errmsg(db), false);
        cache.emplace_back(sql, stmt);
        return stmt;
    }

    sqlite3* db = nullptr;
    std::vector<std::pair<std::string, sqlite3_stmt*>> cache; // the server's few statements, prepared once
};

class PostgresDatabase : public Database {
public:
    explicit PostgresDatabase(const std::string& address) : conn(PQconnectdb(address.c_str()))
    {
        if (!conn || PQstatus(conn) != CONNECTION_OK) {
            std::string why = conn ? PQerrorMessage(conn) : "out of memory";
            // A failed connection still has to be freed, and its message is copied out first.
            PQfinish(conn);
            // The address may carry a password: it is not repeated.
            throw DbError("cannot connect to the PostgreSQL database: " + Trimmed(why), false);
        }
        query("SET client_min_messages TO WARNING");
    }
    ~PostgresDatabase() override { PQfinish(conn); }

    std::vector<Row> run(const std::string& sql, const std::vector<Param>& params) override
    {
        if (PQstatus(conn) != CONNECTION_OK)
            PQreset(conn); // a connection lost is made again for the next statement
        std::vector<std::string> texts;
        texts.reserve(params.size());
        for (const Param& p : params)
            texts.push_back(std::holds_alternative<std::int64_t>(p) ? std::to_string(std::get<std::int64_t>(p))
                                                                    : std::get<std::string>(p));
        // These pointers lead into `texts`, so they are taken only once it is filled, and it must
        // live until the call returns.
        std::vector<const char*> values;
        for (const std::string& t : texts)
            values.push_back(t.c_str());
        PGresult* res = PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                     nullptr, nullptr, 0);
        ExecStatusType status = PQresultStatus(res);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            // 23505 is PostgreSQL's code for a unique violation. The field is null when the error
            // did not come from the server, and it points into `res`, so it is compared before
            // PQclear.
            const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
            bool conflict = state && std::strcmp(state, "23505") == 0;
            std::string why = Trimmed(PQresultErrorMessage(res));
            PQclear(res);
            throw DbError("database: " + why, conflict);
        }
        std::vector<Row> rows;
        for (int r = 0; r < PQntuples(res); ++r) {
            Row row;
            for (int c = 0; c < PQnfields(res); ++c)
                if (PQgetisnull(res, r, c))
                    row.emplace_back();
                else
                    row.emplace_back(std::string(PQgetvalue(res, r, c), static_cast<std::size_t>(PQgetlength(res, r, c))));
            rows.push_back(std::move(row));
        }
        PQclear(res);
        return rows;
    }
    void beginWrite() override { query("BEGIN"); }
    const char* sequenceColumn() const override { return "BIGSERIAL PRIMARY KEY"; }
    // Held to the transaction's end: one server migrates, the others wait and find it done.
    void lockSchema() override { query("SELECT pg_advisory_xact_lock(25250001)"); }

private:
    static std::string Trimmed(std::string text)
    {
        // libpq ends its messages with a newline, which would otherwise end up inside the DbError
        // text.
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        return text;
    }
    PGconn* conn;
};

} // namespace

bool IsPostgres(const std::string& where)
{
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Database> Connect(const std::string& where)
{
    if (IsPostgres(where))
        return std::make_unique<PostgresDatabase>(where);
    return std::make_unique<SqliteDatabase>(where);
}

} // namespace kvserver
