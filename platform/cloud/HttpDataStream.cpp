/*
 * Turns stream calls into text POSTs through the web transport and reads the text answers back. A
 * client builds a heading, adds record lines for a put, and hands the body to Send; the completion
 * then checks Answered and either fills in an error text or parses the body. Parsing is done by
 * static functions that need no client. PostForm takes the same route with a form-encoded body and
 * reports only success or failure.
 */
#include "platform/cloud/HttpDataStream.h"

#include <sstream>
#include <utility>
#include <vector>

#include "platform/storage/Base64.h"
#include "platform/web/UrlEscape.h"
#include "platform/web/Web.h"

namespace platform::cloud {

namespace {

constexpr const char* TEXT_TYPE = "text/plain; charset=utf-8";
constexpr const char* FORM_TYPE = "application/x-www-form-urlencoded; charset=utf-8";

std::string JoinPath(const std::string& endpoint, std::string_view action) {
    std::string url = endpoint;
    // The empty check comes first because back() on an empty string is undefined. Both "a/b" and
    // "a/b/" with "put" give "a/b/put".
    if (url.empty() || url.back() != '/') url += '/';
    url += action;
    return url;
}

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        // Accepts lines ended by CR LF as well. Blank lines are dropped, so they do not shift the
        // positions that ParsePutAnswer counts by.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

// The words of a line split at single spaces.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    // Extraction skips any run of whitespace, so no word is ever empty and a line of spaces gives
    // no words.
    for (std::string word; in >> word;) words.push_back(std::move(word));
    return words;
}

// Meant for a response that Answered refused: a request that was not sent comes first, then the
// transport's own error, and the status only when neither applies.
std::string FailureText(const std::optional<WebResponse>& response) {
    if (!response) return "the request could not be sent";
    if (!response->error.empty()) return response->error;
    return "status " + std::to_string(response->status);
}

bool Answered(const std::optional<WebResponse>& response) {
    return response && response->error.empty() && response->status >= 200 && response->status < 300;
}

class HttpStreamClient final : public StreamClient {
public:
    HttpStreamClient(AnonymousCredentials credentials, std::string endpoint)
        : m_credentials(std::move(credentials)), m_endpoint(std::move(endpoint)) {}

    void DescribeStream(const std::string& streamName, DescribeDone done) override {
        // The completion captures the callback and not the client, so the client may be destroyed
        // while the request is under way.
        Send("describe", Heading(streamName), [done = std::move(done)](std::optional<WebResponse> response) {
            if (done) done(ReadDescription(response));
        });
    }

    void PutRecordBatch(const std::string& streamName, std::vector<StreamEntry> entries, PutDone done) override {
        std::string body = Heading(streamName);
        for (const StreamEntry& entry : entries) {
            // Percent-encoding keeps spaces and line breaks out of the keys, which would otherwise
            // split the record into other fields or lines.
            body += "record " + HttpDataStreamService::PercentEncode(entry.partitionKey) + " " +
                    HttpDataStreamService::PercentEncode(entry.explicitHashKey) + " " + Base64::Encode(entry.data) +
                    "\n";
        }
        // The answer is read against this count, so every entry gets a result even when the body
        // has fewer lines.
        const size_t count = entries.size();
        Send("put", std::move(body), [count, done = std::move(done)](std::optional<WebResponse> response) {
            if (done) done(ReadPutResult(response, count));
        });
    }

private:
    std::string Heading(const std::string& streamName) const {
        return "identity-pool " + HttpDataStreamService::PercentEncode(m_credentials.identityPoolId) + "\nstream " +
               HttpDataStreamService::PercentEncode(streamName) + "\n";
    }

    void Send(std::string_view action, std::string body, WebCompletion completion) const {
        WebRequest request;
        request.method = "POST";
        request.url = JoinPath(m_endpoint, action);
        request.headers.emplace_back("Content-Type", TEXT_TYPE);
        request.body = std::move(body);
        Web::GetTransport()->Send(std::move(request), std::move(completion));
    }

    static StreamDescription ReadDescription(const std::optional<WebResponse>& response) {
        StreamDescription description;
        if (!Answered(response)) {
            description.error = FailureText(response);
            return description;
        }
        description.shardEndingHashKeys = HttpDataStreamService::ParseDescription(response->body);
        return description;
    }

    static PutBatchResult ReadPutResult(const std::optional<WebResponse>& response, size_t count) {
        PutBatchResult result;
        if (!Answered(response)) {
            result.error = FailureText(response);
            return result;
        }
        result.entries = HttpDataStreamService::ParsePutAnswer(response->body, count);
        return result;
    }

    AnonymousCredentials m_credentials;
    std::string m_endpoint;
};

}  // namespace

std::unique_ptr<StreamClient> HttpDataStreamService::MakeStreamClient(AnonymousCredentials credentials,
                                                                      std::string endpoint) {
    return std::make_unique<HttpStreamClient>(std::move(credentials), std::move(endpoint));
}

void HttpDataStreamService::PostForm(const std::string& url, const std::string& text, PostDone done) {
    WebRequest request;
    request.method = "POST";
    request.url = url;
    request.headers.emplace_back("Content-Type", FORM_TYPE);
    request.body = FormEncode(text);
    Web::GetTransport()->Send(std::move(request), [done = std::move(done)](std::optional<WebResponse> response) {
        if (done) done(Answered(response));
    });
}

std::vector<std::string> HttpDataStreamService::ParseDescription(std::string_view body) {
    std::vector<std::string> keys;
    for (const std::string& line : Lines(body)) {
        const std::vector<std::string> words = Words(line);
        // The shard's ID has to be there but is not kept. "shard a 1%32" gives the key "12"; a
        // line with another number of words is passed over.
        if (words.size() != 3 || words[0] != "shard") continue;
        std::optional<std::string> key = PercentDecode(words[2]);
        if (key && !key->empty()) keys.push_back(std::move(*key));
    }
    return keys;
}

std::vector<PutEntryResult> HttpDataStreamService::ParsePutAnswer(std::string_view body, size_t entries) {
    // Every entry starts as failed, and only a line that is understood changes that. For three
    // entries, the lines "stored k" and "failed too%20big" give stored, failed with "too big", and
    // this text for the third.
    std::vector<PutEntryResult> results(entries, PutEntryResult{false, "no answer for the entry"});
    const std::vector<std::string> lines = Lines(body);
    // Entries and lines are matched by position alone; the key in the answer is not compared.
    // Extra lines are ignored.
    for (size_t i = 0; i < entries && i < lines.size(); ++i) {
        const std::vector<std::string> words = Words(lines[i]);
        if (words.empty()) continue;
        // A duplicate is an entry the stream kept before, so it counts as stored.
        if (words[0] == "stored" || words[0] == "duplicate") {
            results[i] = PutEntryResult{true, {}};
        } else if (words[0] == "failed") {
            // A missing reason and one with a malformed escape both end as the plain text
            // "failed".
            std::optional<std::string> reason = words.size() > 1 ? PercentDecode(words[1]) : std::nullopt;
            results[i] = PutEntryResult{false, reason.value_or("failed")};
        }
    }
    return results;
}

std::string HttpDataStreamService::PercentEncode(std::string_view text) {
    return web::PercentEscape(text, web::HexCase::Upper);
}

std::optional<std::string> HttpDataStreamService::PercentDecode(std::string_view text) {
    return web::PercentUnescape(text);
}

std::string HttpDataStreamService::FormEncode(std::string_view text) {
    std::string out;
    // Only a first guess at the size: escapes take three characters, so the text can still grow
    // beyond it.
    out.reserve(text.size() + text.size() / 2);
    for (const char c : text) {
        // The escape needs the byte as 0 to 255, while a plain char may be negative for bytes
        // above 127.
        const auto byte = static_cast<unsigned char>(c);
        // A real plus sign is escaped as %2B, so a reader can tell it from a space. "a b&" becomes
        // "a+b%26".
        if (c == ' ') {
            out += '+';
        } else if (web::IsUrlUnreserved(byte)) {
            out += c;
        } else {
            web::AppendPercentEscape(out, byte, web::HexCase::Upper);
        }
    }
    return out;
}

}  // namespace platform::cloud
