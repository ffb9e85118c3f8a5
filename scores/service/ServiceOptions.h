#pragma once

#include <string>

// The service's command line (torvek-scores --help lists it).
struct ServiceOptions {
    std::string host = "127.0.0.1";
    int port = 8730;  // 0: any free port, printed when listening
    std::string database;
    int workers = 0;  // verifier processes; set to the number of cores unless given
    bool workersGiven = false;
    int queue = 64;
    double submitPerMinute = 30;
    double submitBurst = 10;
    double readPerMinute = 6000;
    double clientTimeout = 10;
    double verifyTimeout = 30;
    double submitWait = 60;
    int threads = 16;
    std::string resourceDir;
    bool verifyWorker = false;
    bool help = false;
    bool version = false;

    // False with the reason in `error` for an unknown option or a bad value.
    static bool parse(int argc, char** argv, ServiceOptions& out, std::string& error);
    static const char* usage();
};
