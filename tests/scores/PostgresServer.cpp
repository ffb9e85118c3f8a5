/*
 * Builds a throwaway PostgreSQL cluster in a new temporary folder and takes it down again. The
 * constructor goes through its stages in order (find the programs, make the folder, choose an
 * account, initdb, pg_ctl start) and returns at the first failure with error_ set. initdb and
 * pg_ctl go through run(), which reads dir_ and account_, so both must be settled before its first
 * call. createDatabase() then connects through the socket in dir_, and the destructor undoes as
 * much as was reached.
 */
#include "PostgresServer.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace torvek::test {

namespace {

namespace fs = std::filesystem;

constexpr const char* kOwnAccount = "torvek-test-pg";

std::string findBin() {
    if (fs::exists("/usr/lib/postgresql/15/bin/initdb")) return "/usr/lib/postgresql/15/bin";
    std::error_code ec;
    // With an error_code a missing folder gives an empty range instead of an exception, so the
    // search falls through to the empty result.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec))
        if (fs::exists(entry.path() / "bin/initdb")) return (entry.path() / "bin").string();
    return "";
}

// As root, the account the server runs as: an existing unprivileged one, else one made for it.
std::string serverAccount() {
    for (const char* name : {"postgres", "nobody", kOwnAccount})
        if (getpwnam(name)) return name;
    const std::string make =
        std::string("useradd --system --no-create-home --shell /usr/sbin/nologin ") + kOwnAccount;
    if (std::system(make.c_str()) == 0 && getpwnam(kOwnAccount)) return kOwnAccount;
    return "";
}

}  // namespace

PostgresServer::PostgresServer() {
    bin_ = findBin();
    if (bin_.empty()) {
        error_ = "PostgreSQL's server is not installed (scripts/setup.sh installs postgresql)";
        return;
    }
    std::string pattern = (fs::temp_directory_path() / "torvek-pg-XXXXXX").string();
    // mkdtemp fills in the X characters in place, so pattern is a real path only after success.
    // Until then dir_ stays empty, which tells the destructor that there is nothing to remove.
    if (!mkdtemp(pattern.data())) {
        error_ = "cannot make a folder for the server";
        return;
    }
    dir_ = pattern;
    if (geteuid() == 0) {
        account_ = serverAccount();
        const passwd* pw = account_.empty() ? nullptr : getpwnam(account_.c_str());
        // mkdtemp gives access to the folder's owner alone, so without the chown the other account
        // could not create data/ in it.
        if (!pw || chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
            error_ = "no unprivileged account to run the server as";
            return;
        }
    }
    if (!run({bin_ + "/initdb", "-D", dir_ + "/data", "-U", "postgres", "-A", "trust", "--no-sync", "-E",
              "UTF8"})) {
        error_ = "initdb failed (see " + dir_ + "/log)";
        return;
    }
    const std::string settings = "-k " + dir_ + " -c listen_addresses='' -c fsync=off";
    if (!run({bin_ + "/pg_ctl", "-D", dir_ + "/data", "-o", settings, "-l", dir_ + "/server.log", "-w",
              "start"})) {
        error_ = "the server did not start (see " + dir_ + "/server.log)";
        return;
    }
    started_ = true;
}

PostgresServer::~PostgresServer() {
    // Waiting with -w matters: the folder must not be removed under a running server. An immediate
    // stop skips the final checkpoint, which is no loss for data about to be deleted.
    if (started_) run({bin_ + "/pg_ctl", "-D", dir_ + "/data", "-m", "immediate", "-w", "stop"});
    if (!dir_.empty()) {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
}

bool PostgresServer::run(std::vector<std::string> argv) {
    // runuser runs what follows "--". Its full path is needed because execv does not search PATH.
    if (!account_.empty()) argv.insert(argv.begin(), {"/usr/sbin/runuser", "-u", account_, "--"});
    const std::string log = dir_ + "/log";
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        if (FILE* out = std::fopen(log.c_str(), "a")) {
            dup2(fileno(out), 1);
            dup2(fileno(out), 2);
        }
        // The server's own folder is where it runs from, readable by its account.
        if (chdir(dir_.c_str()) != 0) _exit(126);
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    // The child's own 126 (no chdir) and 127 (no exec) count as failure here, and so does death by
    // a signal.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string PostgresServer::createDatabase(const std::string& name) {
    const std::string base = "postgresql:///postgres?host=" + dir_ + "&user=postgres";
    PGconn* conn = PQconnectdb(base.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        // The message belongs to conn, so it is copied into error_ before PQfinish frees it.
        // Nothing clears error_ later, so ok() stays false from here on.
        error_ = PQerrorMessage(conn);
        PQfinish(conn);
        return "";
    }
    // The name is the test's own, a plain identifier.
    PGresult* r = PQexec(conn, ("CREATE DATABASE " + name).c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok) error_ = PQresultErrorMessage(r);
    PQclear(r);
    PQfinish(conn);
    return ok ? "postgresql:///" + name + "?host=" + dir_ + "&user=postgres" : "";
}

}  // namespace torvek::test
