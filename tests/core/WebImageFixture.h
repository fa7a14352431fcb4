// A small world for web-image tests: the test engine, a data root of its own
// and a scripted transport, with helpers that make pictures, note every
// callback and look into the cache folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/webimages/WebImage.h"
#include "platform/web/FakeWebTransport.h"
#include "platform/storage/Files.h"
#include "platform/web/Web.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace webimages {

using TBCore::Utils::ProgressResponse;
using TBCore::Utils::ServerImage;
using TBCore::Utils::WebImage;
using Reply = platform::FakeWebTransport::Reply;

// The header of a PNG of this size, which is all the engine reads.
inline std::string Png(int width, int height) {
    std::string png("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    for (int side : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<char>((side >> shift) & 0xFF));
    }
    png.append("\x08\x02\0\0\0", 5);
    return png;
}

// Everything one request's callbacks were given, in order.
struct Outcome {
    std::vector<ServerImage> successes;
    std::vector<std::string> failures;
    std::vector<ProgressResponse> progress;
    std::vector<std::string> calls;

    WebImage::SuccessCallback OnSuccess() {
        return [this](const ServerImage& image) {
            successes.push_back(image);
            calls.push_back("success");
        };
    }
    WebImage::FailedCallback OnFailure() {
        return [this](const std::string& error) {
            failures.push_back(error);
            calls.push_back("failure");
        };
    }
    WebImage::ProgressCallback OnProgress() {
        return [this](const ProgressResponse& response) {
            progress.push_back(response);
            calls.push_back("progress");
        };
    }
    bool Answered() const { return !successes.empty() || !failures.empty(); }
    int Width() const { return successes.empty() ? 0 : successes.back().texture->GetWidth(); }
};

class WebImageWorld : public ::testing::Test {
protected:
    WebImageWorld() { platform::Web::SetTransport(m_fake); }
    ~WebImageWorld() override { platform::Web::SetTransport(nullptr); }

    void Ask(const std::string& url, Outcome& outcome, const std::optional<std::string>& owner = "owner",
             float timeout = WebImage::NO_TIMEOUT) {
        WebImage::Request(url, outcome.OnSuccess(), outcome.OnFailure(), outcome.OnProgress(), owner, timeout);
    }

    // Answers every request with a picture of this width.
    void AnswerWithPictures(int width) {
        m_fake->SetResponder([width](const platform::WebRequest&) { return Reply::Answer(200, Png(width, 1)); });
    }

    static std::string CacheFile(const std::string& url) {
        return WebImage::GetCacheFilePath(WebImage::GetHashCodeInt64(url));
    }
    static void WriteCacheFile(const std::string& url, const std::string& bytes) {
        ASSERT_TRUE(platform::Files::WriteAllText(CacheFile(url), bytes));
    }
    // Every regular file under this folder, with its path.
    static std::vector<std::filesystem::path> FilesUnder(const std::string& folder) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
        return files;
    }
    static std::vector<std::filesystem::path> CacheFiles() {
        return FilesUnder(platform::Files::TemporaryCachePath());
    }

    testsupport::TempDataRoot m_root;
    testsupport::TestEngine m_engine;
    std::shared_ptr<platform::FakeWebTransport> m_fake = std::make_shared<platform::FakeWebTransport>();
};

}  // namespace webimages
