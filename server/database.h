#pragma once
// The world table's database connection: SQLite (a file) or PostgreSQL (a
// postgresql:// address), one connection for each thread that uses it.
// Every statement takes its values as bound parameters, $1, $2, ... in the
// order they first appear; none is ever written into the SQL text.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace kvserver {

using Param = std::variant<std::int64_t, std::string>;
using Row = std::vector<std::optional<std::string>>; // each column as text, nullopt for NULL

// A statement that failed; `conflict` when a uniqueness rule refused it.
struct DbError : std::runtime_error {
    DbError(const std::string& what, bool conflict_) : std::runtime_error(what), conflict(conflict_) {}
    bool conflict;
};

class Database {
public:
    virtual ~Database() = default;
    std::vector<Row> query(const std::string& sql, const std::vector<Param>& params = {}) { return run(sql, params); }
    // A transaction that writes: SQLite takes its write lock at once, so two
    // writers never deadlock upgrading a read.
    virtual void beginWrite() = 0;
    void commit() { query("COMMIT"); }
    void rollback() { query("ROLLBACK"); }
    // The dialect's own words for an ever-growing row number that orders
    // entries by arrival.
    virtual const char* sequenceColumn() const = 0;
    // Taken inside a write transaction before the schema is looked at, so
    // servers starting together migrate it once.
    virtual void lockSchema() = 0;

private:
    virtual std::vector<Row> run(const std::string& sql, const std::vector<Param>& params) = 0;
};

// A connection to `where`: a postgresql:// (or postgres://) address, else an
// SQLite file (made with its folder's parent already there). Throws DbError.
std::unique_ptr<Database> Connect(const std::string& where);
bool IsPostgres(const std::string& where);

// Rolls back unless committed: a failed write leaves nothing behind.
class WriteTransaction {
public:
    explicit WriteTransaction(Database& db_) : db(db_) { db.beginWrite(); }
    ~WriteTransaction()
    {
        if (!done)
            try {
                db.rollback();
            } catch (const DbError&) {
            }
    }
    void commit()
    {
        db.commit();
        done = true;
    }

private:
    Database& db;
    bool done = false;
};

} // namespace kvserver
