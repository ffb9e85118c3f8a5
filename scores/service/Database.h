#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The little of SQL the store needs, the same for SQLite and PostgreSQL: statements written once with $1,
// $2... for their values, always prepared and bound (never pasted into the text), results as text.
namespace db {

struct Value {
    enum class Kind { Null, Int, Text, Blob };
    Kind kind = Kind::Null;
    int64_t integer = 0;
    std::string text;  // text or bytes

    static Value of(int64_t v) { return Value{Kind::Int, v, {}}; }
    static Value of(std::string v) { return Value{Kind::Text, 0, std::move(v)}; }
    static Value bytes(std::string v) { return Value{Kind::Blob, 0, std::move(v)}; }
    static Value null() { return Value{}; }
};

using Row = std::vector<std::optional<std::string>>;
using Rows = std::vector<Row>;

// One connection; used by one thread at a time.
class Connection {
  public:
    virtual ~Connection() = default;
    // Runs one statement; false with the server's reason in `error`. Blob columns come back as their bytes.
    virtual bool run(const std::string& sql, const std::vector<Value>& params, Rows* rows,
                     std::string& error) = 0;
    // Runs several statements of a migration at once, without values.
    virtual bool script(const std::string& sql, std::string& error) = 0;
    // Whether the connection still works (a server may have gone and come back).
    virtual bool healthy() = 0;
};

enum class Dialect { Sqlite, Postgres };

// Where the data lives: a SQLite file, or a PostgreSQL server named by a postgresql:// address.
class Database {
  public:
    virtual ~Database() = default;
    virtual Dialect dialect() const = 0;
    virtual std::unique_ptr<Connection> connect(std::string& error) = 0;

    // SQLite for a file name, PostgreSQL for a postgresql:// or postgres:// address.
    static std::unique_ptr<Database> open(const std::string& where, std::string& error);
};

}  // namespace db
