#include <sqlite3.h>

#include <map>

#include "scores/service/Database.h"

namespace db {
std::unique_ptr<Database> openSqlite(const std::string& path, std::string& error);
}

namespace {

// Statements written with $N are given to SQLite as ?N, which it reads the same way.
std::string sqliteText(const std::string& sql) {
    // Each $ is changed, even one inside a quoted literal, so text that holds a dollar sign has to
    // come in as a parameter.
    std::string out = sql;
    for (char& c : out)
        if (c == '$') c = '?';
    return out;
}

class SqliteConnection : public db::Connection {
  public:
    explicit SqliteConnection(sqlite3* handle) : db_(handle) {}
    ~SqliteConnection() override {
        // Statements go before the handle: sqlite3_close refuses to close a connection that still
        // has unfinalized ones.
        for (auto& [sql, statement] : prepared_) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }

    bool run(const std::string& sql, const std::vector<db::Value>& params, db::Rows* rows,
             std::string& error) override {
        sqlite3_stmt* statement = prepare(sql, error);
        if (!statement) return false;
        // A cached statement still carries its last use. Binding needs a reset statement, and a
        // reset alone keeps the old values, so both calls are made.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (size_t i = 0; i < params.size(); ++i) {
            // SQLite counts parameters from 1: params[0] is bound to ?1, written $1 by the caller.
            const int at = static_cast<int>(i + 1);
            const db::Value& v = params[i];
            switch (v.kind) {
                case db::Value::Kind::Null:
                    sqlite3_bind_null(statement, at);
                    break;
                case db::Value::Kind::Int:
                    sqlite3_bind_int64(statement, at, v.integer);
                    break;
                case db::Value::Kind::Text:
                    sqlite3_bind_text(statement, at, v.text.data(), static_cast<int>(v.text.size()),
                                      SQLITE_TRANSIENT);
                    break;
                case db::Value::Kind::Blob:
                    sqlite3_bind_blob(statement, at, v.text.data(), static_cast<int>(v.text.size()),
                                      SQLITE_TRANSIENT);
                    break;
            }
        }
        for (;;) {
            const int step = sqlite3_step(statement);
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) {
                // The message is copied before the reset, which leaves the cached statement ready
                // for another run.
                error = sqlite3_errmsg(db_);
                sqlite3_reset(statement);
                return false;
            }
            // Without `rows` the results are dropped, but the stepping goes on until the statement
            // is done.
            if (!rows) continue;
            db::Row row;
            const int columns = sqlite3_column_count(statement);
            for (int c = 0; c < columns; ++c) {
                // The type is asked first, because reading the column may convert it. NULL becomes
                // a default-made value, while an empty text or blob becomes an empty string.
                if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                    row.emplace_back();
                    continue;
                }
                // Numbers come back as text too: an integer 42 is read as the two bytes "42". The
                // size is asked after the data, so that it counts the converted form.
                const void* data = sqlite3_column_blob(statement, c);
                const int size = sqlite3_column_bytes(statement, c);
                row.emplace_back(
                    std::string(static_cast<const char*>(data ? data : ""), static_cast<size_t>(size)));
            }
            rows->push_back(std::move(row));
        }
        sqlite3_reset(statement);
        return true;
    }

    bool script(const std::string& sql, std::string& error) override {
        char* message = nullptr;
        // Runs the statements in turn and stops at the first that fails; those before it keep
        // their effect unless the script opened a transaction. The message is SQLite's own
        // allocation, hence sqlite3_free.
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
        error = message ? message : "failed";
        sqlite3_free(message);
        return false;
    }

    bool healthy() override { return true; }

  private:
    sqlite3_stmt* prepare(const std::string& sql, std::string& error) {
        // Keyed by the caller's text, before $ is replaced. The cache keeps one statement for each
        // distinct text until the connection goes, so values belong in parameters and not in the
        // SQL. A failed prepare is not stored.
        auto found = prepared_.find(sql);
        if (found != prepared_.end()) return found->second;
        sqlite3_stmt* statement = nullptr;
        const std::string text = sqliteText(sql);
        if (sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &statement, nullptr) !=
            SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return nullptr;
        }
        prepared_.emplace(sql, statement);
        return statement;
    }

    sqlite3* db_;
    std::map<std::string, sqlite3_stmt*> prepared_;
};

class SqliteDatabase : public db::Database {
  public:
    explicit SqliteDatabase(std::string path) : path_(std::move(path)) {}
    db::Dialect dialect() const override { return db::Dialect::Sqlite; }
    std::unique_ptr<db::Connection> connect(std::string& error) override {
        sqlite3* handle = nullptr;
        // NOMUTEX leaves out SQLite's own locking, so a connection may be used by one thread at a
        // time.
        if (sqlite3_open_v2(path_.c_str(), &handle,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            error = "cannot open " + path_ + ": " + (handle ? sqlite3_errmsg(handle) : "out of memory");
            // A failed open usually still yields a handle, which has to be closed; closing null
            // does nothing.
            sqlite3_close(handle);
            return nullptr;
        }
        // A statement that meets another connection's lock retries for up to 5000 ms before it
        // fails as busy.
        sqlite3_busy_timeout(handle, 5000);
        // The handle belongs to the connection from here on, so the early return below closes it.
        auto connection = std::make_unique<SqliteConnection>(handle);
        // An answered submission is on disk: the journal is synced before a commit returns.
        if (!connection->script("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;",
                                error))
            return nullptr;
        return connection;
    }

  private:
    std::string path_;
};

}  // namespace

namespace db {
// Touches no file, so the error parameter goes unused: a bad path shows up in connect().
std::unique_ptr<Database> openSqlite(const std::string& path, std::string&) {
    return std::make_unique<SqliteDatabase>(path);
}
}  // namespace db
