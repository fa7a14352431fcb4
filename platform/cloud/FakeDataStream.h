// A recording data-stream service for tests. It keeps every client made,
// every description asked, every batch put and every post, and answers each
// on the next frame through the main thread: descriptions with the shards
// set here, puts with every entry stored, posts as answered, unless told
// otherwise. Answers can also be held back and released by the test.
//
//     auto stream = std::make_shared<platform::cloud::FakeDataStream>();
//     platform::cloud::DataStream::SetService(stream);
//     stream->SetShards({"170141183460469231731687303715884105727"});
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/cloud/DataStream.h"

namespace platform::cloud {

class FakeDataStream final : public DataStreamService {
public:
    struct MadeClient {
        AnonymousCredentials credentials;
        std::string endpoint;
    };
    struct Put {
        std::string streamName;
        std::vector<StreamEntry> entries;
    };
    struct Post {
        std::string url;
        std::string text;
    };

    FakeDataStream();

    // What descriptions answer; an error text makes them fail.
    void SetShards(std::vector<std::string> endingHashKeys);
    void FailDescriptions(std::string error);
    // Puts and posts fail (no answer) from now on, or succeed again.
    void FailPuts(bool fail);
    void FailPosts(bool fail);
    // Answers wait until ReleaseAnswers while held.
    void HoldAnswers(bool hold);
    void ReleaseAnswers();

    const std::vector<MadeClient>& Clients() const;
    const std::vector<std::string>& Descriptions() const;
    const std::vector<Put>& Puts() const;
    const std::vector<Post>& Posts() const;
    // Every entry of every put, in order.
    size_t PutEntryCount() const;

    std::unique_ptr<StreamClient> MakeStreamClient(AnonymousCredentials credentials, std::string endpoint) override;
    void PostForm(const std::string& url, const std::string& text, PostDone done) override;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace platform::cloud
