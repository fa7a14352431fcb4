/*
 * Keeps downloaded cross-promotion videos on disk, with a text list of address, format and time
 * stamp that mirrors m_knowUrls. CacheVideo refreshes a known address or starts a download
 * routine, which checks size and content before StoreDownload writes the file and then the list.
 * File paths are not stored but derived from address and format. Init has to run first, since
 * loading replaces the list in memory and an earlier save would overwrite the stored one.
 * CleanOutDates drops entries not refreshed within the expiry time.
 */
#include "monetisation/crosspromotion/CrossPromotionCache.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

#include "core/facade/GameSettingsAccess.h"
#include "core/utils/behaviours/RoutineHelper.h"
#include "core/utils/hashes/Encryption.h"
#include "core/utils/time/TimeUtils.h"
#include "platform/frame/Log.h"
#include "platform/storage/Files.h"
#include "platform/web/Web.h"
#include "settings/gamesettings/GameSettings.h"

namespace TBCrossPromotion::CrossPromotion {

namespace {

using TBCore::Utils::TimeUtils;

constexpr std::array<std::string_view, 4> kVideoFormats{"mp4", "m4v", "mov", "webm"};

// The comparison is exact, so names must already be lower case, as VideoFormatOf returns them.
bool IsVideoFormat(std::string_view format) {
    return std::find(kVideoFormats.begin(), kVideoFormats.end(), format) != kVideoFormats.end();
}

// An address the list can hold on one line and a request can carry.
bool IsListableUrl(std::string_view url) {
    if (url.empty()) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // The cast matters where char is signed: bytes of 0x80 and above would be negative there
        // and count as control characters. Tab and newline are refused because they separate the
        // list's fields and lines.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

std::optional<int64_t> ParseSeconds(std::string_view text) {
    int64_t value = 0;
    // The largest int64_t has 19 digits, so longer text cannot be a plain value; from_chars
    // reports the 19-digit numbers that still overflow.
    if (text.empty() || text.size() > 19) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a non-negative number: "12x" stops early and "-5" is below zero, so
    // both are refused.
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// One entry a line: seconds, a tab, the format, a tab, the address.
std::optional<CrossPromotionCache::CPCacheData> ParseEntry(std::string_view line) {
    const size_t firstTab = line.find('\t');
    if (firstTab == std::string_view::npos) return std::nullopt;
    const size_t secondTab = line.find('\t', firstTab + 1);
    if (secondTab == std::string_view::npos) return std::nullopt;
    const std::optional<int64_t> seconds = ParseSeconds(line.substr(0, firstTab));
    const std::string_view format = line.substr(firstTab + 1, secondTab - firstTab - 1);
    // The address is all that follows the second tab, so a further tab ends up inside it and
    // IsListableUrl refuses the line.
    const std::string_view url = line.substr(secondTab + 1);
    if (!seconds || !IsVideoFormat(format) || !IsListableUrl(url)) return std::nullopt;
    // The format is the one the address names, so a list edited to pair an
    // address with another kind is refused as a whole.
    if (CrossPromotionCache::VideoFormatOf(url) != format) return std::nullopt;
    return CrossPromotionCache::CPCacheData{std::string(url), *seconds, std::string(format)};
}

// Reads all or nothing: a bad line, a repeated address or a missing final newline refuses the
// whole text. The header alone is a valid empty list, while empty text is refused.
std::optional<std::vector<CrossPromotionCache::CPCacheData>> ParseList(std::string_view text) {
    std::vector<CrossPromotionCache::CPCacheData> entries;
    bool first = true;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;  // every line ends with a newline
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (first) {
            if (line != CrossPromotionCache::LIST_HEADER) return std::nullopt;
            first = false;
            continue;
        }
        std::optional<CrossPromotionCache::CPCacheData> entry = ParseEntry(line);
        if (!entry) return std::nullopt;
        const bool listed = std::any_of(entries.begin(), entries.end(),
                                        [&](const auto& known) { return known.URL == entry->URL; });
        if (listed) return std::nullopt;
        entries.push_back(std::move(*entry));
    }
    if (first) return std::nullopt;
    return entries;
}

std::shared_ptr<const TBGameSettings::GameSettings::CrossPromotionSettings> CurrentSettings() {
    return TBCore::Brolvane::GameSettingsAccess::CurrentGroup(
        &TBGameSettings::GameSettings::GameSettings::crossPromotionSettings);
}

}  // namespace

// The shared pointer holds this object's address, and downloads keep only a weak pointer to it.
// When the cache is destroyed the weak pointer expires, which is how a running download learns
// that the cache is gone.
CrossPromotionCache::CrossPromotionCache() : m_self(std::make_shared<CrossPromotionCache*>(this)) {}

CrossPromotionCache::~CrossPromotionCache() = default;

void CrossPromotionCache::Init() { LoadListFromDisk(); }

std::string CrossPromotionCache::ListFilePath() { return platform::Files::PersistentDataPath() + LIST_PATH; }

// A missing file leaves the list as it is. An unreadable one is moved out of the way, so the next
// save does not overwrite it.
void CrossPromotionCache::LoadListFromDisk() {
    const std::string path = ListFilePath();
    const std::optional<std::string> text = platform::Files::ReadAllText(path);
    if (!text) return;
    std::optional<std::vector<CPCacheData>> entries = ParseList(*text);
    if (!entries) {
        platform::Log::Warning(std::string(kTypeName) + ": the cached video list cannot be read; it is left aside");
        platform::Files::KeepAside(path);
        return;
    }
    m_knowUrls = std::move(*entries);
}

// Writes the entire list each time in the form ParseList accepts, including the newline after the
// last line. If writing fails, the list in memory stays valid for this run.
void CrossPromotionCache::SaveListToDisk() const {
    std::string text = std::string(LIST_HEADER) + "\n";
    for (const CPCacheData& entry : m_knowUrls) {
        text += std::to_string(entry.timeStamp) + "\t" + entry.format + "\t" + entry.URL + "\n";
    }
    if (!platform::Files::WriteAllText(ListFilePath(), text)) {
        platform::Log::Warning(std::string(kTypeName) + ": the cached video list could not be saved");
    }
}

// The same address and format give the same path, so the list needs no file names. An unknown
// format gives none, which keeps other extensions out of the path.
std::optional<std::string> CrossPromotionCache::ComposeVideoPath(const std::string& url, const std::string& format) {
    if (!IsVideoFormat(format)) return std::nullopt;
    return platform::Files::PersistentDataPath() + VIDEO_PATH + TBCore::Utils::Encryption::CalculateMD5Hash(url) +
           "." + format;
}

// Takes the extension of the last path segment, without query or fragment and in lower case:
// "clip.MP4?v=2" gives "mp4". An address with only a host has no path and so no format, even if
// the host ends in ".mov".
std::optional<std::string> CrossPromotionCache::VideoFormatOf(std::string_view url) {
    const size_t cut = url.find_first_of("?#");
    std::string_view path = url.substr(0, cut);
    // The extension belongs to the last segment of the path, not to a host.
    const size_t scheme = path.find("://");
    if (scheme != std::string_view::npos) {
        const size_t pathStart = path.find('/', scheme + 3);
        path = pathStart == std::string_view::npos ? std::string_view() : path.substr(pathStart);
    }
    const size_t slash = path.rfind('/');
    const std::string_view segment = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = segment.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string format(segment.substr(dot + 1));
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(format.begin(), format.end(), format.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!IsVideoFormat(format)) return std::nullopt;
    return format;
}

bool CrossPromotionCache::LooksLikeVideo(std::string_view bytes, std::string_view format) {
    if (format == "webm") return bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view("\x1A\x45\xDF\xA3", 4);
    // Eight bytes are needed to read the box's size and type.
    if (!IsVideoFormat(format) || bytes.size() < 8) return false;
    // An ISO media file starts with a box: four bytes of size, four of type.
    const std::string_view box = bytes.substr(4, 4);
    if (box == "ftyp") return true;
    // Only mov may start with one of these other boxes; an mp4 or m4v that opens with "moov" is
    // refused.
    return format == "mov" && (box == "moov" || box == "mdat" || box == "wide" || box == "free");
}

// A configured limit of zero or less counts as unset and gives the default.
int64_t CrossPromotionCache::MaxVideoDownloadBytes() {
    const int64_t configured = CurrentSettings()->maxVideoDownloadBytes;
    return configured > 0 ? configured : DEFAULT_MAX_VIDEO_DOWNLOAD_BYTES;
}

std::optional<std::string> CrossPromotionCache::GetVideoPath(const std::string& url) const {
    for (const CPCacheData& entry : m_knowUrls) {
        if (entry.URL == url) return ComposeVideoPath(entry.URL, entry.format);
    }
    return std::nullopt;
}

// This query can change the list: an entry whose file has vanished is removed and the list saved.
// With updateTimeStamp a hit counts as a fresh use, which postpones its expiry in CleanOutDates.
bool CrossPromotionCache::IsVideoCached(const std::string& url, bool updateTimeStamp) {
    CPCacheData* found = nullptr;
    // The index moves on only past other addresses. After a removal it stays, because the next
    // entry has slid into its place.
    for (size_t i = 0; i < m_knowUrls.size() && found == nullptr;) {
        CPCacheData& entry = m_knowUrls[i];
        if (entry.URL != url) {
            ++i;
            continue;
        }
        const std::optional<std::string> path = ComposeVideoPath(entry.URL, entry.format);
        if (path && platform::Files::Exists(*path)) {
            found = &entry;
            continue;
        }
        // Its file went: every entry of the address goes, and the entries
        // after it move up to i.
        std::erase_if(m_knowUrls, [&](const CPCacheData& known) { return known.URL == url; });
        SaveListToDisk();
    }
    if (found == nullptr) return false;
    if (updateTimeStamp) {
        // The pointer into the vector is still valid, as the loop stops once it is set and nothing
        // is erased after that.
        found->timeStamp = TimeUtils::GetEpochTimeSeconds();
        SaveListToDisk();
    }
    return true;
}

std::optional<std::string> CrossPromotionCache::GetCachedVideo(const std::string& url) {
    // Looking a video up does not renew its time stamp; only CacheVideo does.
    if (!IsVideoCached(url, false)) return std::nullopt;
    std::optional<std::string> path = GetVideoPath(url);
    if (!path || !platform::Files::Exists(*path)) return std::nullopt;
    return path;
}

void CrossPromotionCache::CacheVideo(const std::string& url) {
    if (url.empty() || IsVideoCached(url, true)) return;
    const std::optional<std::string> format = VideoFormatOf(url);
    // Both are checked before downloading because ParseList would refuse the entire saved list
    // over one such entry.
    if (!format || !IsListableUrl(url)) {
        platform::Log::Warning(std::string(kTypeName) + ": not a video address, not cached: " +
                               platform::Web::ShownAddress(url));
        return;
    }
    TBCore::Utils::RoutineHelper* carrier = TBCore::Utils::RoutineHelper::Instance();
    if (carrier == nullptr) return;  // the application is quitting
    carrier->Run(DownloadVideo(m_self, url, *format));
}

// Address and format are taken by value, since the routine goes on after the caller's strings may
// be gone.
platform::Routine CrossPromotionCache::DownloadVideo(std::weak_ptr<CrossPromotionCache*> cache, std::string url,
                                                     std::string format) {
    {
        // The strong pointer lives only in this block. Held across the wait, it would keep the
        // weak pointer from expiring and hide that the cache was destroyed. An address already
        // downloading is not fetched twice.
        const auto self = cache.lock();
        if (self == nullptr || (*self)->m_downloadingVideos.contains(url)) co_return;
        (*self)->m_downloadingVideos.insert(url);
    }
    const int64_t limit = MaxVideoDownloadBytes();
    // Shared with the transport's callback, which may still run after this routine has returned
    // early and its locals are gone.
    auto response = std::make_shared<std::optional<platform::WebResponse>>();
    auto done = std::make_shared<bool>(false);
    platform::WebRequest request;
    request.url = url;
    const std::shared_ptr<platform::WebOperation> operation =
        platform::Web::GetTransport()->Send(std::move(request), [response, done](std::optional<platform::WebResponse> r) {
            *response = std::move(r);
            *done = true;
        });
    bool tooLarge = false;
    // A named wait: a temporary awaited in place is destroyed twice by this
    // compiler's coroutines.
    platform::WaitUntil finished{[&] {
        // Ends the wait as soon as the running count passes the limit, without waiting for the
        // rest. The body size is checked again below, as a response can complete between two
        // looks.
        if (operation != nullptr && operation->GetDownloadedBytes() > static_cast<uint64_t>(limit)) tooLarge = true;
        return *done || tooLarge;
    }};
    co_await finished;
    const auto self = cache.lock();
    if (self == nullptr) co_return;
    CrossPromotionCache& owner = **self;
    // Done before the result is judged, so an address whose download failed can be tried again.
    owner.m_downloadingVideos.erase(url);
    const std::string shown = platform::Web::ShownAddress(url);
    if (tooLarge || (*response && static_cast<int64_t>((*response)->body.size()) > limit)) {
        platform::Log::Warning(std::string(kTypeName) + ": video larger than " + std::to_string(limit) +
                               " bytes, not cached: " + shown);
        co_return;
    }
    // No response or a transport error stores nothing and logs nothing here.
    if (!*response || !(*response)->error.empty()) co_return;
    if (!LooksLikeVideo((*response)->body, format)) {
        platform::Log::Warning(std::string(kTypeName) + ": download is no " + format + " video, not cached: " + shown);
        co_return;
    }
    owner.StoreDownload(url, format, (*response)->body);
}

void CrossPromotionCache::StoreDownload(const std::string& url, const std::string& format, std::string_view bytes) {
    const std::optional<std::string> path = ComposeVideoPath(url, format);
    if (!path) return;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // The file is written first, so a failed write leaves the list without an entry for missing
    // bytes.
    if (!platform::Files::WriteAllBytes(*path, std::span<const uint8_t>(data, bytes.size()))) return;
    // An older entry is replaced, not joined: a repeated address would make ParseList refuse the
    // list.
    std::erase_if(m_knowUrls, [&](const CPCacheData& entry) { return entry.URL == url; });
    m_knowUrls.push_back(CPCacheData{url, TimeUtils::GetEpochTimeSeconds(), format});
    SaveListToDisk();
}

// Deletes the file but keeps the entry. It finds the path through the entry, so it must run before
// the entry is removed.
void CrossPromotionCache::DeleteFromDisk(const std::string& url) {
    if (!IsVideoCached(url, false)) return;
    const std::optional<std::string> path = GetVideoPath(url);
    if (path && platform::Files::Exists(*path)) platform::Files::Delete(*path);
}

void CrossPromotionCache::RemoveUrlFromCachedList(const std::string& url) {
    std::erase_if(m_knowUrls, [&](const CPCacheData& entry) { return entry.URL == url; });
    SaveListToDisk();
}

void CrossPromotionCache::CalculateExpireDate() {
    const int64_t configured = CurrentSettings()->videoCacheExpireTime;
    // The setting is in milliseconds and the result in seconds, rounded down: 86400000 becomes
    // 86400 if that reaches the minimum. Smaller, zero or negative settings give the minimum.
    m_expireTimeSeconds = configured >= MIN_EXPIRE_TIME_SECONDS * 1000 ? configured / 1000 : MIN_EXPIRE_TIME_SECONDS;
}

void CrossPromotionCache::CleanOutDates() {
    CalculateExpireDate();
    const int64_t now = TimeUtils::GetEpochTimeSeconds();
    bool removed = false;
    for (size_t i = m_knowUrls.size(); i-- > 0;) {
        // An entry exactly as old as the limit is kept; one second more removes it.
        if (now - m_knowUrls[i].timeStamp <= m_expireTimeSeconds) continue;
        // Copied because the erasing below destroys the entry that holds the string.
        const std::string url = m_knowUrls[i].URL;
        DeleteFromDisk(url);
        std::erase_if(m_knowUrls, [&](const CPCacheData& entry) { return entry.URL == url; });
        removed = true;
        // DeleteFromDisk may already have dropped the entry, and more than one can go at once, so
        // the index is held within the shorter list. With three entries and i at 2, one removal
        // leaves size 2 and the loop goes on at 1.
        i = std::min(i, m_knowUrls.size());
    }
    if (removed) SaveListToDisk();
}

// Addresses appear in the form ShownAddress gives, the same as in this class's log lines.
std::string CrossPromotionCache::PrintKnowUrls() const {
    std::string text = "know URLS\n";
    for (const CPCacheData& entry : m_knowUrls) {
        text += platform::Web::ShownAddress(entry.URL) + " " + std::to_string(entry.timeStamp) + "\n";
    }
    return text;
}

}  // namespace TBCrossPromotion::CrossPromotion
