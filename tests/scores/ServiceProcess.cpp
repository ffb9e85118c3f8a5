/*
 * Runs the service as a child process and learns its port from the first line it prints into a
 * pipe. The constructor blocks until that line, end of file or a timeout. stop() and kill9() both
 * reap the child and reset pid_, so a later call or the destructor does not signal a pid that is
 * no longer ours.
 */
#include "ServiceProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace torvek::test {

ServiceProcess::ServiceProcess(const std::string& database, const std::vector<std::string>& options) {
    int out[2];
    if (pipe(out) != 0) return;
    std::vector<std::string> argv = {TORVEK_SCORES_BINARY, "--listen", "127.0.0.1:0", "--db", database};
    argv.insert(argv.end(), options.begin(), options.end());
    pid_ = fork();
    if (pid_ < 0) return;
    if (pid_ == 0) {
        // A test that dies takes its service with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    // While the parent held this write end open, a child that exits early would not show up as end
    // of file.
    close(out[1]);
    // The first line says where it listens: "torvek-scores: listening on 127.0.0.1:PORT".
    std::string line;
    char c;
    pollfd p{out[0], POLLIN, 0};
    while (line.size() < 200 && poll(&p, 1, 30000) > 0 && read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    // The last colon is the one before the port; the first follows the program's name.
    const size_t colon = line.rfind(':');
    if (line.find("listening on") != std::string::npos && colon != std::string::npos)
        port_ = std::atoi(line.c_str() + colon + 1);
}

ServiceProcess::~ServiceProcess() {
    stop();
}

int ServiceProcess::stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ServiceProcess::kill9() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

}  // namespace torvek::test
