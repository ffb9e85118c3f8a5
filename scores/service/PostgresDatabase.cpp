/*
 * Puts the database interface on top of libpq and picks the backend for an address. For
 * PostgreSQL, Database::open only stores the address; the server is first contacted in connect(),
 * which hands out a connection owning its libpq handle. On it, run() prepares a statement text
 * once, binds the values and turns the result into rows of optional strings, while script() sends
 * its text straight to the server. What is needed from a libpq result is copied before the result
 * is cleared.
 */
#include <libpq-fe.h>

#include <map>

#include "scores/service/Database.h"

namespace db {
// Declared by hand, so its signature has to be kept in step with the definition; a difference in
// the parameters shows only at link time.
std::unique_ptr<Database> openSqlite(const std::string& path, std::string& error);
}

namespace {

// Owns the handle and the names of the statements prepared on it. Prepared statements live in one
// server session, so the cache belongs to the connection and cannot be shared between two.
class PostgresConnection : public db::Connection {
  public:
    explicit PostgresConnection(PGconn* handle) : conn_(handle) {}
    ~PostgresConnection() override { PQfinish(conn_); }

    bool run(const std::string& sql, const std::vector<db::Value>& params, db::Rows* rows,
             std::string& error) override {
        const std::string* name = prepare(sql, params, error);
        if (!name) return false;
        std::vector<const char*> values(params.size());
        std::vector<int> lengths(params.size()), formats(params.size());
        // Holds the decimal text of the integers until the call is made, since `values` only
        // points to it. Sized in advance: growing the vector could move short strings and leave
        // those pointers dangling.
        std::vector<std::string> numbers(params.size());
        for (size_t i = 0; i < params.size(); ++i) {
            const db::Value& v = params[i];
            switch (v.kind) {
                case db::Value::Kind::Null:
                    values[i] = nullptr;
                    break;
                case db::Value::Kind::Int:
                    numbers[i] = std::to_string(v.integer);
                    values[i] = numbers[i].c_str();
                    break;
                case db::Value::Kind::Text:
                    values[i] = v.text.c_str();
                    break;
                case db::Value::Kind::Blob:
                    values[i] = v.text.data();
                    // The binary format needs an explicit length, as bytes may contain zeros; for
                    // text parameters libpq ignores the length and reads up to the terminator.
                    lengths[i] = static_cast<int>(v.text.size());
                    formats[i] = 1;
                    break;
            }
        }
        // Results in binary would need every type decoded; text is enough, with bytes asked for as such.
        PGresult* result = PQexecPrepared(conn_, name->c_str(), static_cast<int>(params.size()),
                                          values.data(), lengths.data(), formats.data(), 0);
        const ExecStatusType status = PQresultStatus(result);
        // A statement that returns no result set reports COMMAND_OK, one that does reports
        // TUPLES_OK even with no rows. The error message belongs to the result, so it is copied
        // before PQclear.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            error = PQresultErrorMessage(result);
            while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
            PQclear(result);
            return false;
        }
        // Rows are appended, so whatever the caller's list already holds stays; a null `rows`
        // drops the result.
        if (rows) {
            const int n = PQntuples(result), columns = PQnfields(result);
            for (int r = 0; r < n; ++r) {
                db::Row row;
                for (int c = 0; c < columns; ++c) {
                    if (PQgetisnull(result, r, c)) {
                        // SQL NULL becomes an empty optional, distinct from an empty string.
                        row.emplace_back();
                        continue;
                    }
                    const char* text = PQgetvalue(result, r, c);
                    // In a text result bytea arrives escaped, for instance \x6869 for the two
                    // bytes of "hi". The unescaped buffer is allocated by libpq and has to go back
                    // through PQfreemem.
                    if (PQftype(result, c) == kByteaOid) {
                        size_t size = 0;
                        unsigned char* bytes =
                            PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
                        row.emplace_back(std::string(reinterpret_cast<char*>(bytes), size));
                        PQfreemem(bytes);
                    } else {
                        row.emplace_back(std::string(text, static_cast<size_t>(PQgetlength(result, r, c))));
                    }
                }
                rows->push_back(std::move(row));
            }
        }
        PQclear(result);
        return true;
    }

    bool script(const std::string& sql, std::string& error) override {
        // PQexec accepts several statements in one string, which a prepared statement cannot, and
        // runs them as one transaction unless the text has its own BEGIN or COMMIT.
        PGresult* result = PQexec(conn_, sql.c_str());
        const ExecStatusType status = PQresultStatus(result);
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!ok) error = PQresultErrorMessage(result);
        PQclear(result);
        return ok;
    }

    bool healthy() override { return PQstatus(conn_) == CONNECTION_OK; }

  private:
    // PostgreSQL fixes these type numbers for its built-in types, so they need no lookup on the
    // server.
    static constexpr Oid kByteaOid = 17;
    static constexpr Oid kInt8Oid = 20;
    static constexpr Oid kTextOid = 25;

    // Prepared once per statement, its values typed by the first call's (a null left to the server).
    const std::string* prepare(const std::string& sql, const std::vector<db::Value>& params,
                               std::string& error) {
        // The SQL text is the key, so a later call with the same text keeps the types of the first
        // one, whatever kinds of value it passes.
        auto found = prepared_.find(sql);
        if (found != prepared_.end()) return &found->second;
        // Names run s0, s1, s2. A failed prepare adds no entry, so the next new statement takes
        // the same name again.
        const std::string name = "s" + std::to_string(prepared_.size());
        std::vector<Oid> types;
        for (const db::Value& v : params) {
            switch (v.kind) {
                case db::Value::Kind::Null:
                    types.push_back(0);
                    break;
                case db::Value::Kind::Int:
                    types.push_back(kInt8Oid);
                    break;
                case db::Value::Kind::Text:
                    types.push_back(kTextOid);
                    break;
                case db::Value::Kind::Blob:
                    types.push_back(kByteaOid);
                    break;
            }
        }
        PGresult* result =
            PQprepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(types.size()), types.data());
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        if (!ok) error = PQresultErrorMessage(result);
        PQclear(result);
        if (!ok) return nullptr;
        // Map nodes do not move on insertion, so the returned pointer stays valid while further
        // statements are added.
        return &prepared_.emplace(sql, name).first->second;
    }

    PGconn* conn_;
    std::map<std::string, std::string> prepared_;
};

class PostgresDatabase : public db::Database {
  public:
    explicit PostgresDatabase(std::string address) : address_(std::move(address)) {}
    db::Dialect dialect() const override { return db::Dialect::Postgres; }
    std::unique_ptr<db::Connection> connect(std::string& error) override {
        PGconn* handle = PQconnectdb(address_.c_str());
        // libpq hands back a handle even when the connection failed: it carries the message, which
        // must be copied first, and still has to be released with PQfinish.
        if (PQstatus(handle) != CONNECTION_OK) {
            error = std::string("cannot reach the database: ") + PQerrorMessage(handle);
            while (!error.empty() && error.back() == '\n') error.pop_back();
            PQfinish(handle);
            return nullptr;
        }
        auto connection = std::make_unique<PostgresConnection>(handle);
        // Notices (a migration's "already exists") are not the service's log.
        PQsetNoticeProcessor(
            handle, [](void*, const char*) {}, nullptr);
        return connection;
    }

  private:
    std::string address_;
};

bool startsWith(const std::string& s, const char* prefix) {
    // A backward search starting at position 0 can match only there, so the rest of the string is
    // not scanned.
    return s.rfind(prefix, 0) == 0;
}

}  // namespace

namespace db {

std::unique_ptr<Database> Database::open(const std::string& where, std::string& error) {
    if (startsWith(where, "postgresql://") || startsWith(where, "postgres://"))
        return std::make_unique<PostgresDatabase>(where);
    if (where.empty()) {
        error = "no database given";
        return nullptr;
    }
    return openSqlite(where, error);
}

}  // namespace db
