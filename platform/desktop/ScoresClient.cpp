/*
 * Sends finished games to the scores service and reads the shared list and single replays back. A
 * submitted replay is first written to a folder on disk; the oldest file there is then posted, and
 * the answer decides whether it is removed and the next one sent, or kept for a later call. A flag
 * holds uploads to one at a time. The player's consent is stored and read here, but submitting
 * does not check it, so the caller has to.
 */
#include "ScoresClient.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/storage/DataFile.h"
#include "model/Texts.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kOwnRunsFile = "scores-own-runs";
constexpr size_t kMaxAnswerBytes = 256 * 1024;
// The same limit, 1 MiB, holds for a replay sent and for one downloaded.
constexpr size_t kMaxReplayBytes = 1u << 20;

// A file that cannot be opened reads as empty, which the consent check takes as not yet asked.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Works byte by byte, so a UTF-8 letter becomes several escapes: "é" turns into %C3%A9 and a space
// into %20. The bytes are taken as unsigned because isalnum must not be given a negative value.
std::string percentEncoded(const std::string& text) {
    std::string out;
    char hex[4];
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

ScoresClient::ScoresClient(engine::HttpClient& http, std::string baseUrl, std::string dataDir,
                           std::string playerName, Notice notice)
    : http_(http),
      baseUrl_(std::move(baseUrl)),
      dataDir_(std::move(dataDir)),
      playerName_(std::move(playerName)),
      notice_(std::move(notice)) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
    if (dataDir_.empty()) return;  // only reads from the service (watching a run)
    if (dataDir_.back() != '/') dataDir_ += '/';
    std::ifstream own(dataDir_ + kOwnRunsFile);
    for (int64_t id; own >> id;) ownRuns_.push_back(id);
}

std::string ScoresClient::defaultName(const std::string& name) {
    if (!name.empty()) return name;
    // Without a given name, the login name of the current user is taken. getpwuid's result lies in
    // storage that later calls may overwrite, so it is copied into the returned string at once.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    return "Player";
}

ScoresClient::Consent ScoresClient::consent() const {
    const std::string answer = readAll(dataDir_ + kConsentFile);
    // Only the start of the file is compared, so the line break written after the answer does not
    // matter.
    if (answer.rfind("yes", 0) == 0) return Consent::Agreed;
    if (answer.rfind("no", 0) == 0) return Consent::Declined;
    return Consent::Unasked;
}

void ScoresClient::setConsent(bool agreed) {
    std::string why;
    if (!engine::DataFile::replace(dataDir_ + kConsentFile, agreed ? "yes\n" : "no\n", &why))
        engine::DataFile::tell("the answer about sending scores could not be kept (" + why + ")");
}

std::vector<std::string> ScoresClient::outbox() const {
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code passed in, a folder that does not exist yet gives an empty list instead
    // of an exception.
    for (const auto& entry : fs::directory_iterator(dataDir_ + kOutboxFolder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".replay")
            files.push_back(entry.path().string());
    // Named by the time they were kept, so the names sort oldest first.
    std::sort(files.begin(), files.end());
    return files;
}

size_t ScoresClient::waiting() const {
    return outbox().size();
}

void ScoresClient::trimOutbox() {
    std::vector<std::string> files = outbox();
    size_t bytes = 0;
    for (const std::string& f : files) bytes += static_cast<size_t>(fs::file_size(f));
    std::error_code ec;
    // Drops files from the oldest end until both the count and the total size are within their
    // limits.
    while (!files.empty() && (files.size() > kMaxWaiting || bytes > kMaxWaitingBytes)) {
        // The size has to be read before the file is removed, or the running total could not be
        // lowered.
        bytes -= static_cast<size_t>(fs::file_size(files.front(), ec));
        fs::remove(files.front(), ec);
        engine::DataFile::tell(
            "the oldest game waiting to be sent to the scores service was dropped: "
            "too many are waiting");
        files.erase(files.begin());
    }
}

void ScoresClient::submit(const std::string& replay) {
    if (replay.empty() || replay.size() > kMaxReplayBytes) {
        if (notice_) notice_(N_("This game is too long to be sent to the scores"));
        return;
    }
    std::error_code ec;
    fs::create_directories(dataDir_ + kOutboxFolder, ec);
    char name[64];
    static unsigned sequence = 0;
    // The time is padded with zeros so that sorting by name is sorting by time: unpadded, "100"
    // would come before "95". The sequence number separates games kept within the same clock tick,
    // and the remainder holds it to six digits.
    std::snprintf(name, sizeof name, "%020lld-%06u.replay",
                  static_cast<long long>(std::chrono::system_clock::now().time_since_epoch().count()),
                  sequence++ % 1000000);
    std::string why;
    if (!engine::DataFile::replace(dataDir_ + kOutboxFolder + "/" + name, replay, &why)) {
        engine::DataFile::tell("the game could not be kept for the scores service (" + why + ")");
        return;
    }
    // The new game is on disk before anything is sent, so a failed upload does not lose it. The
    // file sent next is the oldest one waiting, which need not be this game.
    trimOutbox();
    sendWaiting();
}

void ScoresClient::sendWaiting() {
    // A call during an upload does nothing; if that upload is accepted or refused for good, its
    // answer goes on to the next file.
    if (sending_ || baseUrl_.empty()) return;
    const std::vector<std::string> files = outbox();
    if (files.empty()) return;
    const std::string path = files.front();
    engine::HttpRequest request;
    request.url = baseUrl_ + "/v1/runs?name=" + percentEncoded(playerName_);
    request.post = true;
    request.postBody = readAll(path);
    request.postContentType = "text/plain";
    request.maxBodyBytes = kMaxAnswerBytes;
    request.totalTimeoutMs = 90000;
    request.maxRedirects = 0;
    // The callback uses this object and the file's path, so the client must still exist when the
    // answer is delivered.
    request.onResponse = [this, path](const engine::HttpResponse& response) {
        // Cleared first, because the calls to sendWaiting below would otherwise return at once and
        // the remaining files would stay unsent.
        sending_ = false;
        std::error_code ec;
        if (response.succeeded) {
            fs::remove(path, ec);
            const nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
            // The file is already removed by now, so an answer without a whole-number id only
            // means that the run is not remembered as the player's own.
            if (answer.is_object() && answer.contains("id") && answer["id"].is_number_integer())
                rememberOwn(answer["id"].get<int64_t>());
            if (notice_ && answer.is_object() && answer.contains("score"))
                notice_(texts::trWith(N_("Score sent: %s"), answer["score"].dump()));
            toldUnreachable_ = false;
            sendWaiting();
        } else if (response.status >= 400 && response.status < 500 && response.status != 429) {
            // Refused for good (the service said why; it never takes this file): not sent again.
            fs::remove(path, ec);
            if (notice_) notice_(N_("The scores service refused this game"));
            engine::DataFile::tell("the scores service refused a game (" + response.error + ")");
            sendWaiting();
        } else if (!toldUnreachable_) {
            // Reached on network failures, server errors and status 429, which may all pass. The
            // file stays and nothing is retried from here; a later call to sendWaiting tries
            // again. The player is told once, and again only after an upload has succeeded in
            // between.
            toldUnreachable_ = true;
            if (notice_) notice_(N_("Scores cannot be sent now; the game is kept and sent later"));
        }
    };
    // Set before the request is handed over, so that an answer arriving during that call could not
    // have its reset overwritten.
    sending_ = true;
    http_.get(std::move(request));
}

void ScoresClient::rememberOwn(int64_t id) {
    // An id already known is ignored, so the file is not rewritten for it. A new one rewrites the
    // whole list, one id per line, as the constructor reads it; if writing fails, the id is still
    // known until the program ends.
    if (std::find(ownRuns_.begin(), ownRuns_.end(), id) != ownRuns_.end()) return;
    ownRuns_.push_back(id);
    std::string text;
    for (int64_t own : ownRuns_) text += std::to_string(own) + "\n";
    engine::DataFile::replace(dataDir_ + kOwnRunsFile, text, nullptr);
}

void ScoresClient::fetchTop(int count, std::function<void(bool, std::vector<Run>)> done) {
    engine::HttpRequest request;
    request.url = baseUrl_ + "/v1/top?n=" + std::to_string(count);
    request.maxBodyBytes = kMaxAnswerBytes;
    request.onResponse = [done](const engine::HttpResponse& response) {
        std::vector<Run> runs;
        const nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
        // A failed request, broken JSON and an answer without a list of runs all end the same way:
        // false with an empty list.
        if (!response.succeeded || !answer.is_object() || !answer.contains("runs") ||
            !answer["runs"].is_array())
            return done(false, runs);
        for (const nlohmann::json& r : answer["runs"]) {
            if (!r.is_object()) continue;
            Run run;
            // A missing field gets the default given here, so one incomplete run does not spoil
            // the list.
            run.id = r.value("id", int64_t{0});
            run.name = r.value("name", std::string());
            run.score = r.value("score", 0);
            run.level = r.value("level", 0);
            run.date = r.value("date", std::string());
            runs.push_back(run);
        }
        done(true, std::move(runs));
    };
    http_.get(std::move(request));
}

void ScoresClient::fetchReplay(int64_t id, std::function<void(std::string)> done) {
    engine::HttpRequest request;
    request.url = baseUrl_ + "/v1/runs/" + std::to_string(id) + "/replay";
    request.maxBodyBytes = kMaxReplayBytes;
    request.onResponse = [done](const engine::HttpResponse& response) {
        // An empty string tells the caller that the replay could not be had.
        done(response.succeeded ? response.body : std::string());
    };
    http_.get(std::move(request));
}
