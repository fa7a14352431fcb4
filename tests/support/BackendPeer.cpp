/*
 * Runs the quillhaven-backend program as a child process and talks to it over HTTP on the loopback
 * address. Construction forks and executes the program, then waits for the output line that names
 * its port; all later URLs are built from that port. Requests go through Send, and Control builds
 * on it for the peer's own commands: faults, reset, counts and the received log. CreatePlayer
 * obtains an id and key with which Payload can sign later requests. Destruction asks the child to
 * end, kills it if it takes too long, and then closes its output pipe.
 */
#include "tests/support/BackendPeer.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/utils/hashes/Crypto.h"
#include "core/utils/json/JsonSerializer.h"

namespace testsupport {

using TBCore::Utils::JsonSerializer;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

constexpr const char* BINARY_NAME = "quillhaven-backend";
// Must match the peer's output exactly, because the port is whatever follows it on the line.
constexpr const char* LISTENING_PREFIX = "listening on 127.0.0.1:";
// Ends with a slash because the command is appended directly, as in "__control/stats".
constexpr const char* CONTROL_PATH = "__control/";

// Checks the path before any fork, so a missing program gives a clear message here instead of a
// child that merely exits with code 127.
std::string PeerBinary() {
    const char* folder = std::getenv("QH_BINARY_DIR");
    if (folder == nullptr || *folder == '\0') {
        throw std::runtime_error("QH_BINARY_DIR is not set: cannot find " + std::string(BINARY_NAME));
    }
    std::string path = std::string(folder) + "/" + BINARY_NAME;
    if (access(path.c_str(), X_OK) != 0) throw std::runtime_error(path + " is missing or not executable");
    return path;
}

// Between fork and exec only async-signal-safe calls: the child asks to get
// SIGTERM when the test process dies, so no peer outlives a crashed test.
[[noreturn]] void ExecChild(pid_t parent, int stdoutPipe, char* const* argv) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before the prctl call, its death signal will not come. A changed parent
    // id reveals that, and the child leaves by itself.
    if (getppid() != parent) _exit(127);
    // The copy on standard output does not inherit close-on-exec, so it stays open in the new
    // program while the original pipe ends close.
    dup2(stdoutPipe, STDOUT_FILENO);
    execv(argv[0], argv);
    // Reached only if execv failed. _exit skips the exit handlers and buffered output copied from
    // the test process.
    _exit(127);
}

// Takes the raw status from waitpid, not an exit code; the macros must pick it apart first.
std::string DescribeExit(int status) {
    if (WIFEXITED(status)) return "exited with code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "was killed by signal " + std::to_string(WTERMSIG(status));
    return "ended";
}

// curl may call this several times for one response, so it appends. Returning anything but the
// full byte count would make curl abort the transfer.
size_t AppendBody(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Takes an unsigned char so that the bytes of UTF-8 text count as above 126 and are escaped. A
// space returns false here; FormEscape handles it before asking.
bool IsEscaped(unsigned char c) {
    static constexpr std::string_view RESERVED = "!\"#$%&'+,/:;<=>?@[\\]^`{|}";
    return c < 32 || c > 126 || RESERVED.find(static_cast<char>(c)) != std::string_view::npos;
}

// Escapes byte by byte with lower-case hex digits: "a b/é" in UTF-8 becomes "a+b%2f%c3%a9".
std::string FormEscape(std::string_view text) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string escaped;
    for (unsigned char c : text) {
        if (c == ' ') {
            escaped += '+';
        } else if (IsEscaped(c)) {
            escaped += '%';
            escaped += DIGITS[c >> 4];
            escaped += DIGITS[c & 0x0F];
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

// A string goes out without quotes, while lists and tables go out as JSON text.
std::string TextOf(const JsonValue& value) {
    if (const auto* text = value.AsString()) return *text;
    if (const auto number = value.ToInt64()) return std::to_string(*number);
    return JsonSerializer::JsonEncode(value).value_or("null");
}

}  // namespace

BackendPeer::BackendPeer() { Start(std::nullopt); }

BackendPeer::BackendPeer(const std::string& dataFolder) { Start(dataFolder); }

BackendPeer::~BackendPeer() {
    // Does nothing if the peer was already stopped. The pipe stays open until afterwards, so the
    // child can still write to its output while it shuts down.
    Stop();
    if (m_stdout >= 0) close(m_stdout);
}

void BackendPeer::Start(const std::optional<std::string>& dataFolder) {
    // Port 0 lets the system pick a free port, so several peers can run at once.
    std::vector<std::string> args{PeerBinary(), "--port", "0"};
    if (dataFolder) args.insert(args.end(), {"--data", *dataFolder});
    // The pointers lead into args, so args must be complete before they are taken and must not
    // change until the exec. Building them before the fork keeps allocation out of the child.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    // Close-on-exec keeps both ends from leaking into programs started by this process.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        throw std::runtime_error("fork: " + std::string(std::strerror(errno)));
    }
    if (child == 0) ExecChild(parent, pipeEnds[1], argv.data());
    // The parent must drop its write end; otherwise read would not see the end of the output when
    // the child dies, and a failed start would wait for the deadline.
    close(pipeEnds[1]);
    m_pid = child;
    m_stdout = pipeEnds[0];
    try {
        const std::string line = ReadListeningLine();
        m_port = std::stoi(line.substr(std::strlen(LISTENING_PREFIX)));
    } catch (...) {
        // The destructor does not run when a constructor throws, so the child and the pipe are
        // released here. This also covers a port that stoi cannot read.
        Stop();
        close(m_stdout);
        m_stdout = -1;
        throw;
    }
}

std::string BackendPeer::ReadListeningLine() {
    // One deadline covers the whole line, however many pieces it arrives in.
    const auto deadline = std::chrono::steady_clock::now() + START_TIMEOUT;
    std::string line;
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) throw std::runtime_error("quillhaven-backend did not report its port in time");
        pollfd ready{m_stdout, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the loop's top, where the deadline
        // decides.
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[256];
        const ssize_t got = read(m_stdout, chunk, sizeof(chunk));
        if (got <= 0) {
            int status = 0;
            const bool ended = waitpid(m_pid, &status, 0) == m_pid;
            // The child has been reaped, so its id may be reused; clearing it keeps the Stop call
            // in Start from signalling another process.
            if (ended) m_pid = -1;
            throw std::runtime_error("quillhaven-backend " + (ended ? DescribeExit(status) : std::string("closed its output")) +
                                     " before it listened");
        }
        line.append(chunk, static_cast<size_t>(got));
    }
    line.resize(line.find('\n'));
    if (!line.starts_with(LISTENING_PREFIX) || line.size() == std::strlen(LISTENING_PREFIX)) {
        throw std::runtime_error("quillhaven-backend printed \"" + line + "\" instead of its port");
    }
    return line;
}

// Gives the exit code only when the child exits by itself in time. Not running, ended by a signal,
// or killed after the timeout all give nullopt.
std::optional<int> BackendPeer::Stop() {
    if (m_pid < 0) return std::nullopt;
    const pid_t pid = m_pid;
    // Cleared first, so a second call returns at once.
    m_pid = -1;
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + STOP_TIMEOUT;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // WNOHANG returns 0 while the child still runs, which leads to another short sleep.
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
        if (ended < 0) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // SIGKILL cannot be caught, so the blocking wait that follows ends and leaves no zombie.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return std::nullopt;
}

std::string BackendPeer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

// Takes the path without a leading slash and the query without its question mark. A failed
// transfer does not throw: it fills error, and status stays 0 if no response arrived.
BackendPeer::HttpResult BackendPeer::Send(const std::string& method, const std::string& path, const std::string& body,
                                          const std::string& query) const {
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) throw std::runtime_error("curl_easy_init failed");
    const std::string url = BaseUrl() + path + (query.empty() ? "" : "?" + query);
    HttpResult result;
    std::unique_ptr<curl_slist, HeaderListDeleter> headers(curl_slist_append(nullptr, "Content-Type: application/json"));
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, HTTP_TIMEOUT_MS);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &result.body);
    if (method != "GET") {
        curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
        // curl keeps only the pointers to the body and the header list, so both must live until
        // the transfer ends. The custom method set above keeps PUT and others from going out as
        // POST.
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    const CURLcode code = curl_easy_perform(curl.get());
    if (code != CURLE_OK) result.error = curl_easy_strerror(code);
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &result.status);
    return result;
}

JsonValue BackendPeer::Control(const std::string& method, const std::string& command, const std::string& body) const {
    const HttpResult result = Send(method, CONTROL_PATH + command, body);
    // A connection that got no answer has status 0 and so throws here too, with curl's text in the
    // message.
    if (result.status != 200) {
        throw std::runtime_error("the peer refused " + command + " (" + std::to_string(result.status) + " " +
                                 result.error + "): " + result.body);
    }
    return JsonSerializer::JsonDecode(result.body);
}

// Sends just the settings that were chosen: unset options, false and numbers of zero or less are
// left out. A delayMs of 250 becomes "delay_ms":250, and a count of 0 adds no key.
void BackendPeer::SetFault(const Fault& fault) {
    JsonTable control{{"endpoint", fault.endpoint}};
    if (fault.status) control.Set("status", *fault.status);
    if (fault.code) control.Set("code", *fault.code);
    if (fault.message) control.Set("message", *fault.message);
    if (fault.delayMs > 0) control.Set("delay_ms", fault.delayMs);
    if (fault.dripMs > 0) control.Set("drip_ms", fault.dripMs);
    if (fault.body) control.Set("body", *fault.body);
    if (fault.drop) control.Set("drop", true);
    if (fault.count > 0) control.Set("count", fault.count);
    Control("POST", "fault", JsonSerializer::JsonEncode(JsonValue(std::move(control))).value());
}

void BackendPeer::Reset() { Control("POST", "reset"); }

int BackendPeer::RequestCount(const std::string& endpoint) const { return StatsCount("requests", endpoint); }

int BackendPeer::RefusedCount(const std::string& endpoint) const { return StatsCount("refused", endpoint); }

TBCore::Utils::JsonList BackendPeer::Received() const {
    const JsonValue received = Control("GET", "received");
    const JsonValue* entries = received.Find("received");
    const TBCore::Utils::JsonList* list = entries != nullptr ? entries->AsList() : nullptr;
    if (list == nullptr) throw std::runtime_error("the peer's received log is not a list");
    // Returns a copy, because the list belongs to the local decoded answer.
    return *list;
}

// A missing group or endpoint reads as 0, so a test can ask about an endpoint that has had no
// requests yet.
int BackendPeer::StatsCount(const char* group, const std::string& endpoint) const {
    const JsonValue stats = Control("GET", "stats");
    const JsonValue* groupTable = stats.Find(group);
    const JsonValue* count = groupTable == nullptr ? nullptr : groupTable->Find(endpoint);
    return count == nullptr ? 0 : static_cast<int>(count->ToInt64().value_or(0));
}

BackendPeer::Player BackendPeer::CreatePlayer() const {
    // Unsigned, because the key for signing comes with this very answer.
    JsonTable payload = Payload({}, BaseUrl() + "users", nullptr);
    payload.Set("locale", "en");
    payload.Set("vendor_id", "test-vendor");
    const HttpResult result = Send("POST", "users", JsonSerializer::JsonEncode(JsonValue(payload)).value());
    const JsonValue outer = JsonSerializer::JsonDecode(result.body);
    const JsonValue* response = outer.Find("response");
    // The "response" field holds JSON as text, so the answer is decoded twice.
    const JsonValue inner = response != nullptr ? JsonSerializer::JsonDecode(response->AsString()) : JsonValue();
    const JsonValue* resources = inner.Find("resources");
    const JsonValue* order = resources == nullptr ? nullptr : resources->Find("order");
    const JsonValue* key = resources == nullptr ? nullptr : resources->Find("creation_key");
    // Requires exactly one id, and it must be a string, before anything is read from the list.
    if (order == nullptr || order->Size() != 1 || !order->AsList()->front().IsString() || key == nullptr ||
        !key->IsString()) {
        throw std::runtime_error("the peer did not create a player: " + result.body + result.error);
    }
    return Player{*order->AsList()->front().AsString(), *key->AsString()};
}

JsonTable BackendPeer::Payload(const JsonTable& args, const std::string& uri, const Player* signer) {
    const JsonTable requestData{{"args", args}, {"time", int64_t{1'700'000'000'000}}, {"uri", uri}};
    // Encoded once, and the same text is both signed and sent; the hash covers these exact bytes,
    // so encoding again for either use could break the match.
    const std::string requestText = JsonSerializer::JsonEncode(JsonValue(requestData)).value();
    JsonTable payload{
        {"install_id", "test-install"},
        {"game_id", "quillhaven"},
        {"game_edition_id", "android"},
        {"game_edition_version", "1.2.2.1135"},
        {"auth_resource_variant", ""},
        {"utc_offset", int64_t{0}},
        {"request_data", requestText},
    };
    if (signer != nullptr) {
        // The key is the creation key of the same player whose id goes beside the hash.
        payload.Set("request_data_hash", TBCore::Utils::Crypto::GetHMAC(signer->creationKey, requestText));
        payload.Set("auth_player_id", signer->id);
    }
    return payload;
}

// Keeps the payload's own order: a locale "en" and a utc_offset 0 give "locale=en&utc_offset=0".
// An empty payload gives an empty query, for which Send adds no question mark.
std::string BackendPeer::QueryOf(const JsonTable& payload) {
    std::string query;
    for (const auto& [key, value] : payload) {
        if (!query.empty()) query += '&';
        query += FormEscape(key) + "=" + FormEscape(TextOf(value));
    }
    return query;
}

}  // namespace testsupport
