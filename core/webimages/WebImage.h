// Pictures fetched by address for UI components that may disappear before
// the picture arrives. Three tiers: a memory cache that keeps no picture
// alive, a disk cache of the downloaded bytes in the temporary cache folder
// (young enough files only), and a download with per-frame progress, an
// optional time-out and failure reports. Requests are grouped under an owner
// key; cancelling the owner means none of its callbacks run, while pictures
// that still arrive enter the caches. Main thread only; the waiting parts
// run on the shared routine carrier.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/frame/Routine.h"
#include "platform/render/Texture2D.h"

namespace TBCore::Utils {

struct ServerImage {
    std::shared_ptr<platform::Texture2D> texture;
    // True only when the picture came from the memory cache.
    bool isCached = false;
};

struct ProgressResponse {
    float progress = 0.0f;
    bool isDone = false;
};

class WebImage {
public:
    using ServerImage = Utils::ServerImage;
    using SuccessCallback = std::function<void(const ServerImage&)>;
    using FailedCallback = std::function<void(const std::string&)>;
    using ProgressCallback = std::function<void(const ProgressResponse&)>;

    struct CacheImage {
        std::weak_ptr<platform::Texture2D> weakReference;
        bool isCached = false;
        int64_t timeStamp = 0;  // epoch milliseconds of storing
    };

    // Seconds; the least lifetime of a disk-cache file.
    static constexpr double DEFAULT_CACHE_TIMEOUT = 4320.0;
    static constexpr int32_t MAX_IO_OPERATIONS_PER_FRAME = 5;
    static constexpr float NO_TIMEOUT = -1.0f;
    static constexpr const char* CACHE_FILE_PREFIX = "/CACHE";
    static constexpr const char* TIMEOUT_ERROR = "timeout";
    static constexpr const char* NOT_A_PICTURE_ERROR = "The downloaded data is not a picture";
    static constexpr const char* NOT_SENT_ERROR = "The download could not be started";

    // Fetches the picture at url. Without an owner key nothing is fetched
    // and no callback ever runs. requestTimeout is in seconds of scaled
    // time; NO_TIMEOUT waits for ever. Any callback may be null. A picture
    // answered from memory is handed over inside this call.
    static void Request(std::string url, SuccessCallback successCallback, FailedCallback failedCallback,
                        ProgressCallback progressCallback, const std::optional<std::string>& cancelKey,
                        float requestTimeout);
    // No callback of a request made under this key runs any more.
    static void CancelRequest(const std::string& key);
    // Put before addresses that do not contain "http".
    static void SetPrefixURL(std::optional<std::string> prefix);

    // The cache key of an address: a hash of each half of its UTF-16 text,
    // the first half's in the upper 32 bits, the second's in the lower.
    static uint64_t GetHashCodeInt64(std::string_view input);
    // The 32-bit string hash of a UTF-16 text, stopping at a zero unit.
    static int32_t GetHashCode32(std::u16string_view text);

    // The disk-cache file of a key: named from the key alone.
    static std::string GetCacheFilePath(uint64_t key);
    // Disk operations begun and not yet past the end of their frame.
    static int32_t GetIOOperationsCounter() { return s_IO_OperationsCounter; }
    // Whether requests under this owner key are in flight.
    static bool HasOngoingRequests(const std::string& cancelKey);

private:
    struct PictureRequest;
    struct Transfer;
    class DiskGatePass;

    // Each request in flight holds a ticket of its own under its owner and
    // key, so two requests for one address by one owner are both answered.
    using Tickets = std::map<uint64_t, std::set<uint64_t>>;

    static platform::Routine LoadImageFromDiskInternal(PictureRequest request, std::string path);
    static platform::Routine GetImage(PictureRequest request);
    static platform::Routine SaveImage(uint64_t key, std::shared_ptr<const std::string> bytes);
    // True while no more disk operations may begin this frame.
    static bool DiskGateClosed() { return s_IO_OperationsCounter >= MAX_IO_OPERATIONS_PER_FRAME; }

    // Decodes and finishes the picture; false when the bytes are no picture.
    static bool FinishPicture(const PictureRequest& request, uint64_t ticket, std::span<const uint8_t> bytes);
    static void FinaliseTexture(const PictureRequest& request, uint64_t ticket,
                                const std::shared_ptr<platform::Texture2D>& texture);
    static std::shared_ptr<platform::Texture2D> FindInMemory(uint64_t key);
    static void StoreInMemory(uint64_t key, const std::shared_ptr<platform::Texture2D>& texture);
    static bool IsFreshOnDisk(const std::string& path);
    static double CacheTimeoutSeconds();
    static void Run(platform::Routine routine);

    static uint64_t Record(const std::string& cancelKey, uint64_t key);
    static bool IsOngoing(const std::string& cancelKey, uint64_t key, uint64_t ticket);
    // True when the ticket was still in flight, which it no longer is.
    static bool Remove(const std::string& cancelKey, uint64_t key, uint64_t ticket);

    static inline std::unordered_map<uint64_t, CacheImage> s_cachedImages;
    static inline std::map<std::string, Tickets> s_onGoingRequests;
    static inline int32_t s_IO_OperationsCounter = 0;
    static inline uint64_t s_lastTicket = 0;
    static inline std::optional<std::string> m_prefixURL;
};

}  // namespace TBCore::Utils
