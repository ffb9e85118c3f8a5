#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace torvek::test {

// The real torvek-scores program, started on 127.0.0.1 with a port the system picks.
class ServiceProcess {
  public:
    // Starts it on `database` with the extra options; ok() says whether it is listening.
    ServiceProcess(const std::string& database, const std::vector<std::string>& options = {});
    ~ServiceProcess();  // stop()s
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    // SIGTERM and wait; the exit status (-1 when it was not running).
    int stop();
    // SIGKILL at once, as a crash or a power cut would end it.
    void kill9();

  private:
    pid_t pid_ = -1;
    int port_ = -1;
};

}  // namespace torvek::test
