#pragma once

#include <string>
#include <vector>

namespace torvek::test {

// A private PostgreSQL server from the system's packages (initdb, pg_ctl) in a temporary folder, reached
// only through a Unix socket in that folder (no TCP port, so servers of parallel runs never meet). The
// server refuses to run as root: run as root, it runs as the system's "postgres" account, else "nobody",
// else an account it creates for the purpose.
class PostgresServer {
  public:
    PostgresServer();
    ~PostgresServer();  // stops the server and removes the folder
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Makes an empty database; its postgresql:// address ("" on failure, with the reason in error()).
    std::string createDatabase(const std::string& name);

  private:
    bool run(std::vector<std::string> argv);

    std::string dir_;
    std::string bin_;
    std::string account_;  // the account the server runs as when the tests run as root
    bool started_ = false;
    std::string error_;
};

}  // namespace torvek::test
