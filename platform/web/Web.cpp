/*
 * Holds the process-wide state of web requests: the configured stall limits and the transport in
 * use, each in a static slot with its own mutex. The progress counters are atomics instead, so a
 * transport can write them while other threads read. The libcurl transport is made only when
 * GetTransport finds its slot empty, so setting another one first avoids starting it.
 */
#include "platform/web/Web.h"

#include <algorithm>
#include <mutex>

#include "platform/web/CurlWebTransport.h"

namespace platform {

namespace {

float Fraction(uint64_t part, uint64_t total) {
    if (total == 0) return 0.0f;
    // Keeps the result at 1 when the count passes the announced total.
    if (part >= total) return 1.0f;
    return static_cast<float>(static_cast<double>(part) / static_cast<double>(total));
}

struct StallSlot {
    std::mutex mutex;
    StallLimits limits;
};

StallSlot& ConfiguredStall() {
    static StallSlot slot;
    return slot;
}

struct TransportSlot {
    std::mutex mutex;
    std::shared_ptr<WebTransport> transport;
};

// Destroyed at exit, which stops the libcurl worker before the libraries
// under it clean up.
TransportSlot& Slot() {
    static TransportSlot slot;
    return slot;
}

}  // namespace

// The zero low-speed values make CutsSlowTransfers false.
StallLimits StallLimits::None() { return StallLimits{0.0f, 0, 0}; }

StallLimits StallLimits::Configured() {
    StallSlot& slot = ConfiguredStall();
    const std::lock_guard lock(slot.mutex);
    return slot.limits;
}

void StallLimits::Configure(StallLimits limits) {
    StallSlot& slot = ConfiguredStall();
    const std::lock_guard lock(slot.mutex);
    // Reaches only requests built afterwards, since a WebRequest copies the limits when it is
    // constructed.
    slot.limits = limits;
}

float WebOperation::GetUploadProgress() const {
    // The two loads are separate, so a reader may pair a new count with an older total; Fraction
    // still keeps the result between 0 and 1.
    return Fraction(m_uploaded.load(std::memory_order_relaxed), m_uploadTotal.load(std::memory_order_relaxed));
}

float WebOperation::GetDownloadProgress() const {
    // A finished operation reads as complete even if its total stayed unknown; upload progress has
    // no such rule.
    if (IsDone()) return 1.0f;
    return Fraction(m_downloaded.load(std::memory_order_relaxed), m_downloadTotal.load(std::memory_order_relaxed));
}

uint64_t WebOperation::GetDownloadedBytes() const { return m_downloaded.load(std::memory_order_relaxed); }

bool WebOperation::IsDone() const { return m_done.load(std::memory_order_acquire); }

void WebOperation::ReportProgress(uint64_t uploaded, uint64_t uploadTotal, uint64_t downloaded,
                                  uint64_t downloadTotal) {
    m_uploaded.store(uploaded, std::memory_order_relaxed);
    m_uploadTotal.store(uploadTotal, std::memory_order_relaxed);
    m_downloaded.store(downloaded, std::memory_order_relaxed);
    m_downloadTotal.store(downloadTotal, std::memory_order_relaxed);
}

// The release pairs with the acquire in IsDone: a thread that sees the flag set also sees the
// counters stored before it.
void WebOperation::MarkDone() { m_done.store(true, std::memory_order_release); }

std::shared_ptr<WebTransport> Web::GetTransport() {
    TransportSlot& slot = Slot();
    const std::lock_guard lock(slot.mutex);
    if (!slot.transport) slot.transport = std::make_shared<CurlWebTransport>();
    return slot.transport;
}

std::string Web::ShownAddress(std::string_view url) {
    // Cut first, so that a "/" or "@" inside a query cannot be mistaken for part of the host
    // section.
    url = url.substr(0, url.find_first_of("?#"));
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return std::string(url);
    const std::size_t hostStart = scheme + 3;
    // Without a slash, find returns npos and min turns that into the end of the text.
    const std::size_t authorityEnd = std::min(url.find('/', hostStart), url.size());
    // The last "@" before the path counts, so a password holding one goes too: "u:p@q@host" leaves
    // "host". An "@" in the path stays.
    const std::size_t at = url.substr(0, authorityEnd).rfind('@');
    if (at == std::string_view::npos || at < hostStart) return std::string(url);
    return std::string(url.substr(0, hostStart)) + std::string(url.substr(at + 1));
}

void Web::SetTransport(std::shared_ptr<WebTransport> transport) {
    TransportSlot& slot = Slot();
    const std::lock_guard lock(slot.mutex);
    slot.transport = std::move(transport);
}

}  // namespace platform
