/*
 * Delivers pictures by address from memory, from a cache file or by download, in that order of
 * preference. Request picks the source; the disk and download routines both decode through
 * FinishPicture, which answers the owner and files the texture in memory, and a download is then
 * saved to disk. The routines share a table of tickets grouped by cancel key: a routine makes its
 * final callback only if Remove still finds its ticket, so cancelling silences it without stopping
 * it. Disk work also passes a shared gate that is counted by DiskGatePass.
 */
#include "core/webimages/WebImage.h"

#include <algorithm>
#include <span>
#include <utility>

#include "core/facade/Brolvane.h"
#include "core/facade/GameSettingsAccess.h"
#include "core/utils/behaviours/RoutineHelper.h"
#include "core/utils/json/Utf8.h"
#include "platform/frame/Clock.h"
#include "platform/storage/Files.h"
#include "platform/frame/Log.h"
#include "platform/frame/Time.h"
#include "platform/web/Web.h"
#include "settings/gamesettings/GameSettings.h"

namespace TBCore::Utils {

namespace {

// Both constants feed the key that names the cache files, so changing either leaves the files
// already on disk unmatched.
constexpr uint32_t HASH_SEED = 5381;
constexpr uint32_t HASH_FACTOR = 1566083941;

// Hashing works on UTF-16 units, not bytes. The reservation suffices because a character never has
// more units than UTF-8 bytes, and a malformed byte becomes one unit.
std::u16string ToUtf16(std::string_view text) {
    std::u16string units;
    units.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const uint32_t character = Utf8::DecodeOne(text, pos);
        if (character < 0x10000) {
            units.push_back(static_cast<char16_t>(character));
        } else {
            // Splits the character into a surrogate pair: U+1F600 has offset 0xF600, which gives
            // 0xD83D and 0xDE00.
            const uint32_t offset = character - 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
        }
    }
    return units;
}

// A view without ownership: the string must stay alive and unchanged while the span is in use.
std::span<const uint8_t> BytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

// Everything a routine needs once Request has returned. Routines take it by value, so it lives in
// their own frame across every wait.
struct WebImage::PictureRequest {
    std::string url;
    uint64_t key = 0;
    std::string cancelKey;
    SuccessCallback successCallback;
    FailedCallback failedCallback;
    ProgressCallback progressCallback;
    float requestTimeout = NO_TIMEOUT;
};

// One download: the transport's progress, then its outcome once handed to
// the main thread.
struct WebImage::Transfer {
    std::shared_ptr<platform::WebOperation> operation;
    bool completed = false;
    std::optional<platform::WebResponse> response;

    bool IsDone() const { return completed; }
    float Progress() const {
        if (completed) return 1.0f;
        return operation != nullptr ? operation->GetDownloadProgress() : 0.0f;
    }
    std::string Error() const {
        // An unfinished transfer reports no error, so GetImage goes on polling. One completed
        // without a response reports NOT_SENT_ERROR, which keeps GetImage from reading a body that
        // is not there.
        if (!completed) return {};
        if (!response) return NOT_SENT_ERROR;
        return response->error;
    }
};

// Holds one of the disk operations allowed to begin this frame, for as long
// as the routine that took it keeps it: released however that routine ends,
// stopped or failed included.
class WebImage::DiskGatePass {
public:
    DiskGatePass() { ++s_IO_OperationsCounter; }
    ~DiskGatePass() { --s_IO_OperationsCounter; }
    DiskGatePass(const DiskGatePass&) = delete;
    DiskGatePass& operator=(const DiskGatePass&) = delete;
};

void WebImage::Request(std::string url, SuccessCallback successCallback, FailedCallback failedCallback,
                       ProgressCallback progressCallback, const std::optional<std::string>& cancelKey,
                       float requestTimeout) {
    // The prefix goes on before hashing, so the key stands for the full address and changes with
    // the prefix.
    if (m_prefixURL && url.find("http") == std::string::npos) url = *m_prefixURL + url;
    const uint64_t key = GetHashCodeInt64(url);
    if (!cancelKey || cancelKey->empty()) return;

    // A memory hit is answered before Request returns. No ticket is recorded, so there is nothing
    // to cancel.
    if (const std::shared_ptr<platform::Texture2D> texture = FindInMemory(key)) {
        if (progressCallback) progressCallback(ProgressResponse{1.0f, true});
        if (successCallback) successCallback(ServerImage{texture, true});
        return;
    }
    PictureRequest request{std::move(url),          key, *cancelKey, std::move(successCallback), std::move(failedCallback),
                           std::move(progressCallback), requestTimeout};
    std::string path = GetCacheFilePath(key);
    if (IsFreshOnDisk(path)) {
        Run(LoadImageFromDiskInternal(std::move(request), std::move(path)));
        return;
    }
    Run(GetImage(std::move(request)));
}

// Drops all the owner's tickets at once. Its routines run on, but their next IsOngoing or Remove
// returns false and they stay silent; a picture that still decodes is kept in memory.
void WebImage::CancelRequest(const std::string& key) { s_onGoingRequests.erase(key); }

void WebImage::SetPrefixURL(std::optional<std::string> prefix) { m_prefixURL = std::move(prefix); }

// Hashes the two halves separately to get 64 bits. With an odd length the second half is the
// longer: "abc" is split into "a" and "bc".
uint64_t WebImage::GetHashCodeInt64(std::string_view input) {
    const std::u16string units = ToUtf16(input);
    const size_t half = units.size() / 2;
    const std::u16string_view text(units);
    const auto first = static_cast<uint32_t>(GetHashCode32(text.substr(0, half)));
    const auto second = static_cast<uint32_t>(GetHashCode32(text.substr(half)));
    // The second half is taken as unsigned, so a negative hash cannot
    // overwrite the first half's bits.
    return (uint64_t{first} << 32) | uint64_t{second};
}

// Even and odd positions feed two separate running hashes, joined at the end; a zero unit ends the
// text. For "a", first becomes (5381 * 33) ^ 97 = 177604 and second stays 5381. The arithmetic is
// unsigned because it is meant to wrap.
int32_t WebImage::GetHashCode32(std::u16string_view text) {
    uint32_t first = HASH_SEED;
    uint32_t second = HASH_SEED;
    for (size_t i = 0; i < text.size() && text[i] != 0; i += 2) {
        first = (first * 33u) ^ text[i];
        if (i + 1 >= text.size() || text[i + 1] == 0) break;
        second = (second * 33u) ^ text[i + 1];
    }
    return static_cast<int32_t>(first + second * HASH_FACTOR);
}

std::string WebImage::GetCacheFilePath(uint64_t key) {
    return platform::Files::TemporaryCachePath() + CACHE_FILE_PREFIX + std::to_string(key);
}

bool WebImage::HasOngoingRequests(const std::string& cancelKey) { return s_onGoingRequests.contains(cancelKey); }

platform::Routine WebImage::LoadImageFromDiskInternal(PictureRequest request, std::string path) {
    // Recorded before waiting at the gate, so an owner cancelled meanwhile
    // is not answered.
    const uint64_t ticket = Record(request.cancelKey, request.key);
    // Tested again after every wait, as other routines may have taken the places meanwhile.
    // Nothing suspends between the last test and the pass, so no other routine can run in between.
    while (DiskGateClosed()) {
        auto endOfFrame = platform::WaitForEndOfFrame{};
        co_await endOfFrame;
    }
    DiskGatePass pass;
    const std::optional<std::vector<uint8_t>> bytes = platform::Files::ReadAllBytes(path);
    if (!bytes || !FinishPicture(request, ticket, *bytes)) {
        // A cache file that cannot be read back is fetched again, which
        // replaces it; unless its owner cancelled meanwhile.
        if (Remove(request.cancelKey, request.key, ticket)) {
            platform::Log::Warning("Web image: the cache file for key " + std::to_string(request.key) +
                                   " is unreadable; downloading the picture again");
            // GetImage records a ticket of its own, which is why the old one is removed first.
            Run(GetImage(std::move(request)));
        }
    }
    // The read is already over, but the pass must stay counted until the frame ends. Without this
    // wait it would be released at once and the gate would not limit the reads begun in one frame.
    auto endOfFrame = platform::WaitForEndOfFrame{};
    co_await endOfFrame;
}

platform::Routine WebImage::GetImage(PictureRequest request) {
    // Shared with the completion callback, so a response arriving after this routine has timed out
    // still has somewhere to go.
    auto transfer = std::make_shared<Transfer>();
    platform::WebRequest get;
    get.url = request.url;
    // Only the caller's own time-out applies, on scaled time.
    get.stall = platform::StallLimits::None();
    transfer->operation =
        platform::Web::GetTransport()->Send(std::move(get), [transfer](std::optional<platform::WebResponse> response) {
            transfer->response = std::move(response);
            transfer->completed = true;
        });
    const uint64_t ticket = Record(request.cancelKey, request.key);
    float timer = 0.0f;
    auto nextFrame = platform::NextFrame{};
    co_await nextFrame;
    // The order within a pass matters: progress first, then error, completion and time-out. A
    // download found complete in the same frame its time runs out therefore still succeeds.
    while (true) {
        timer += platform::Time::deltaTime();
        // A cancelled owner may be gone: it hears nothing more, while the
        // download goes on for the caches.
        if (request.progressCallback && IsOngoing(request.cancelKey, request.key, ticket)) {
            request.progressCallback(ProgressResponse{transfer->Progress(), transfer->IsDone()});
        }
        if (const std::string error = transfer->Error(); !error.empty()) {
            if (Remove(request.cancelKey, request.key, ticket) && request.failedCallback) request.failedCallback(error);
            co_return;
        }
        if (transfer->IsDone()) {
            // The body is moved, not copied, into a shared string that SaveImage can hold while it
            // waits at the gate.
            auto bytes = std::make_shared<const std::string>(std::move(transfer->response->body));
            if (!FinishPicture(request, ticket, BytesOf(*bytes))) {
                // Not cached either: a later request tries the address again.
                if (Remove(request.cancelKey, request.key, ticket) && request.failedCallback) {
                    request.failedCallback(NOT_A_PICTURE_ERROR);
                }
                co_return;
            }
            // Saving comes after the owner has been answered, so disk waits do not delay the
            // picture, and only bytes that decoded reach the cache file.
            platform::Routine save = SaveImage(request.key, std::move(bytes));
            co_await save;
            Remove(request.cancelKey, request.key, ticket);
            co_return;
        }
        // Applies to a cancelled request too: it ends here without a callback, and its picture is
        // not cached.
        if (request.requestTimeout != NO_TIMEOUT && request.requestTimeout < timer) {
            if (Remove(request.cancelKey, request.key, ticket) && request.failedCallback) {
                request.failedCallback(TIMEOUT_ERROR);
            }
            co_return;
        }
        co_await nextFrame;
    }
}

platform::Routine WebImage::SaveImage(uint64_t key, std::shared_ptr<const std::string> bytes) {
    while (DiskGateClosed()) {
        auto endOfFrame = platform::WaitForEndOfFrame{};
        co_await endOfFrame;
    }
    DiskGatePass pass;
    // A failed write is only logged, since the owner already has the picture.
    if (!platform::Files::WriteAllBytes(GetCacheFilePath(key), BytesOf(*bytes))) {
        platform::Log::Warning("Web image: could not write the cache file for key " + std::to_string(key));
    }
    auto endOfFrame = platform::WaitForEndOfFrame{};
    co_await endOfFrame;
}

// The texture lives only as long as this call and its receivers hold it, so
// a routine that goes on waiting keeps no picture alive.
bool WebImage::FinishPicture(const PictureRequest& request, uint64_t ticket, std::span<const uint8_t> bytes) {
    const std::shared_ptr<platform::Texture2D> texture = platform::Texture2D::FromEncoded(bytes);
    if (texture == nullptr) return false;
    FinaliseTexture(request, ticket, texture);
    return true;
}

void WebImage::FinaliseTexture(const PictureRequest& request, uint64_t ticket,
                               const std::shared_ptr<platform::Texture2D>& texture) {
    // The ticket goes before the callback runs, so a callback that cancels or requests again finds
    // the table up to date. The texture is stored below even if the owner cancelled.
    if (Remove(request.cancelKey, request.key, ticket) && request.successCallback) {
        request.successCallback(ServerImage{texture, false});
    }
    StoreInMemory(request.key, texture);
}

std::shared_ptr<platform::Texture2D> WebImage::FindInMemory(uint64_t key) {
    const auto found = s_cachedImages.find(key);
    if (found == s_cachedImages.end()) return nullptr;
    // The cache holds weak references, so it keeps no picture alive. A missing, expired or
    // destroyed texture counts as a miss.
    std::shared_ptr<platform::Texture2D> texture = found->second.weakReference.lock();
    if (texture == nullptr || texture->IsDestroyed()) return nullptr;
    return texture;
}

// A texture destroyed while something still holds it keeps its entry, as
// the object itself is not gone yet.
void WebImage::StoreInMemory(uint64_t key, const std::shared_ptr<platform::Texture2D>& texture) {
    CacheImage entry{texture, false, platform::Clock::NowEpochMillis()};
    // Passes a copy, which leaves entry whole for the assignment below. An existing entry is
    // replaced only when its texture is gone.
    const auto [found, added] = s_cachedImages.try_emplace(key, entry);
    if (!added && found->second.weakReference.expired()) found->second = std::move(entry);
}

// A missing file or an unknown write time counts as stale, which sends the request to the
// download.
bool WebImage::IsFreshOnDisk(const std::string& path) {
    if (!platform::Files::Exists(path)) return false;
    const std::optional<int64_t> written = platform::Files::GetLastWriteTimeMillis(path);
    if (!written) return false;
    const double age = static_cast<double>(platform::Clock::NowEpochMillis() - *written) / 1000.0;
    return age < CacheTimeoutSeconds();
}

double WebImage::CacheTimeoutSeconds() {
    const auto group =
        Brolvane::GameSettingsAccess::CurrentGroup(&Brolvane::GameSettingsAccess::Document::webImageSettings);
    // Milliseconds to whole seconds: 90500 becomes 90. The setting can only lengthen the default
    // time-out, never shorten it.
    const int64_t seconds = group->imageCacheTimeout / 1000;
    return std::max(DEFAULT_CACHE_TIMEOUT, static_cast<double>(seconds));
}

void WebImage::Run(platform::Routine routine) {
    RoutineHelper* carrier = RoutineHelper::Instance();
    if (carrier == nullptr) {
        platform::Log::Warning("Web image: the application is quitting; the request is dropped");
        return;
    }
    carrier->Run(std::move(routine));
}

// Tickets are unique per routine, so an owner asking twice for one picture holds two under the
// same key, and finishing one leaves the other waiting.
uint64_t WebImage::Record(const std::string& cancelKey, uint64_t key) {
    const uint64_t ticket = ++s_lastTicket;
    s_onGoingRequests[cancelKey][key].insert(ticket);
    return ticket;
}

bool WebImage::IsOngoing(const std::string& cancelKey, uint64_t key, uint64_t ticket) {
    // Uses find rather than [], which would add an empty group and make HasOngoingRequests return
    // true.
    const auto group = s_onGoingRequests.find(cancelKey);
    if (group == s_onGoingRequests.end()) return false;
    const auto entry = group->second.find(key);
    return entry != group->second.end() && entry->second.contains(ticket);
}

// True just once per ticket, and false after a cancel; callers rely on this to answer at most
// once.
bool WebImage::Remove(const std::string& cancelKey, uint64_t key, uint64_t ticket) {
    const auto group = s_onGoingRequests.find(cancelKey);
    if (group == s_onGoingRequests.end()) return false;
    const auto entry = group->second.find(key);
    if (entry == group->second.end() || entry->second.erase(ticket) == 0) return false;
    // Empty levels are pruned because HasOngoingRequests looks only for the cancel key, so a
    // leftover empty group would read as a request still running.
    if (entry->second.empty()) group->second.erase(entry);
    if (group->second.empty()) s_onGoingRequests.erase(group);
    return true;
}

}  // namespace TBCore::Utils
