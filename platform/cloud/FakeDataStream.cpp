/*
 * Keeps settings, recordings and held answers in one State that the service shares with every
 * client it makes. A call records its arguments, works out its result from the settings of that
 * moment and passes a closure to State::Answer, which posts it to the main thread or keeps it
 * while answers are held.
 */
#include "platform/cloud/FakeDataStream.h"

#include <utility>

#include "platform/frame/MainThread.h"

namespace platform::cloud {

struct FakeDataStream::State {
    std::vector<std::string> shards;
    std::string describeError;
    bool failPuts = false;
    bool failPosts = false;
    bool hold = false;
    std::vector<std::function<void()>> held;

    std::vector<MadeClient> clients;
    std::vector<std::string> descriptions;
    std::vector<Put> puts;
    std::vector<Post> posts;

    // Through the main thread, as the real service answers.
    void Answer(std::function<void()> answer) {
        // The result is already inside the closure, so changing a failure setting later does not
        // alter an answer that waits here.
        if (hold) {
            held.push_back(std::move(answer));
            return;
        }
        MainThread::Post(std::move(answer));
    }
};

namespace {

// Shares ownership of the state, so a client stays usable after the service that made it is gone.
class FakeStreamClient final : public StreamClient {
public:
    explicit FakeStreamClient(std::shared_ptr<FakeDataStream::State> state) : m_state(std::move(state)) {}

    void DescribeStream(const std::string& streamName, DescribeDone done) override {
        m_state->descriptions.push_back(streamName);
        StreamDescription description;
        description.error = m_state->describeError;
        if (description.error.empty()) description.shardEndingHashKeys = m_state->shards;
        m_state->Answer([done = std::move(done), description = std::move(description)] {
            if (done) done(description);
        });
    }

    void PutRecordBatch(const std::string& streamName, std::vector<StreamEntry> entries, PutDone done) override {
        PutBatchResult result;
        if (m_state->failPuts) {
            result.error = "no connection";
        } else {
            // Sized from the entries before they are moved into the recording below. A put that
            // fails is recorded as well.
            result.entries.assign(entries.size(), PutEntryResult{true, {}});
        }
        m_state->puts.push_back(FakeDataStream::Put{streamName, std::move(entries)});
        m_state->Answer([done = std::move(done), result = std::move(result)] {
            if (done) done(result);
        });
    }

private:
    std::shared_ptr<FakeDataStream::State> m_state;
};

}  // namespace

FakeDataStream::FakeDataStream() : m_state(std::make_shared<State>()) {}

// Also ends a failure set by FailDescriptions, so the next description succeeds.
void FakeDataStream::SetShards(std::vector<std::string> endingHashKeys) {
    m_state->shards = std::move(endingHashKeys);
    m_state->describeError.clear();
}

// An empty text makes descriptions succeed again, with the shards set before.
void FakeDataStream::FailDescriptions(std::string error) { m_state->describeError = std::move(error); }
void FakeDataStream::FailPuts(bool fail) { m_state->failPuts = fail; }
void FakeDataStream::FailPosts(bool fail) { m_state->failPosts = fail; }
// Turning the hold off affects new answers only; those already held wait for ReleaseAnswers.
void FakeDataStream::HoldAnswers(bool hold) { m_state->hold = hold; }

void FakeDataStream::ReleaseAnswers() {
    // Takes the whole list out first, so the loop walks a list that no newly held answer can join.
    // The hold itself stays as set.
    std::vector<std::function<void()>> held = std::move(m_state->held);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    m_state->held.clear();
    for (auto& answer : held) MainThread::Post(std::move(answer));
}

const std::vector<FakeDataStream::MadeClient>& FakeDataStream::Clients() const { return m_state->clients; }
const std::vector<std::string>& FakeDataStream::Descriptions() const { return m_state->descriptions; }
const std::vector<FakeDataStream::Put>& FakeDataStream::Puts() const { return m_state->puts; }
const std::vector<FakeDataStream::Post>& FakeDataStream::Posts() const { return m_state->posts; }

size_t FakeDataStream::PutEntryCount() const {
    size_t count = 0;
    for (const Put& put : m_state->puts) count += put.entries.size();
    return count;
}

std::unique_ptr<StreamClient> FakeDataStream::MakeStreamClient(AnonymousCredentials credentials,
                                                               std::string endpoint) {
    m_state->clients.push_back(MadeClient{std::move(credentials), std::move(endpoint)});
    return std::make_unique<FakeStreamClient>(m_state);
}

void FakeDataStream::PostForm(const std::string& url, const std::string& text, PostDone done) {
    m_state->posts.push_back(Post{url, text});
    const bool answered = !m_state->failPosts;
    m_state->Answer([done = std::move(done), answered] {
        if (done) done(answered);
    });
}

}  // namespace platform::cloud
