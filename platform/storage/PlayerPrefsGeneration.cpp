/*
 * Reads and writes a 32-byte record that names a store and counts its commits. Write fills in the
 * words and closes with a check over them; Read accepts a record only when its length, magic and
 * check all agree, so a torn one counts as missing. The descriptor opens at the first write and
 * stays open until the destructor.
 */
#include "platform/storage/PlayerPrefsGeneration.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/detail/AtomicFile.h"
#include "platform/frame/Log.h"

namespace platform {
namespace {

// MAGIC, the store id, the generation and a check of the three, each eight
// bytes, little-endian.
constexpr std::array<char, 8> MAGIC{'Q', 'H', 'G', 'E', 'N', '1', '\n', '\0'};
constexpr size_t RECORD_SIZE = 32;
using Bytes = std::array<unsigned char, RECORD_SIZE>;

void PutWord(Bytes& bytes, size_t at, uint64_t word) {
    // Writing 0x0102 puts 02 at `at` and 01 right after it, whatever the machine's byte order.
    for (size_t i = 0; i < 8; ++i) bytes[at + i] = static_cast<unsigned char>(word >> (8 * i));
}

uint64_t GetWord(const Bytes& bytes, size_t at) {
    uint64_t word = 0;
    // Widened before the shift: a byte promoted to int could not be shifted by 32 or more.
    for (size_t i = 0; i < 8; ++i) word |= static_cast<uint64_t>(bytes[at + i]) << (8 * i);
    return word;
}

// FNV-1a over the first three words.
uint64_t Check(const Bytes& bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < 24; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

PlayerPrefsGeneration::PlayerPrefsGeneration(std::string storePath) : m_path(PathFor(storePath)) {}

PlayerPrefsGeneration::~PlayerPrefsGeneration() {
    if (m_fd >= 0) ::close(m_fd);
}

std::optional<PlayerPrefsGeneration::Record> PlayerPrefsGeneration::Read() const {
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    Bytes bytes{};
    const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), 0);
    ::close(fd);
    if (got != static_cast<ssize_t>(RECORD_SIZE) || std::memcmp(bytes.data(), MAGIC.data(), MAGIC.size()) != 0 ||
        GetWord(bytes, 24) != Check(bytes)) {
        return std::nullopt;
    }
    return Record{GetWord(bytes, 8), static_cast<int64_t>(GetWord(bytes, 16))};
}

bool PlayerPrefsGeneration::Write(const Record& record) {
    // Without O_TRUNC, so the old record stays until the new one overwrites it in place.
    if (m_fd < 0) m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        Log::Warning("PlayerPrefs: cannot open " + m_path + ": " + detail::ErrnoText(errno));
        return false;
    }
    Bytes bytes{};
    std::memcpy(bytes.data(), MAGIC.data(), MAGIC.size());
    PutWord(bytes, 8, record.storeId);
    PutWord(bytes, 16, static_cast<uint64_t>(record.generation));
    // Comes last, since it covers the 24 bytes set above.
    PutWord(bytes, 24, Check(bytes));
    if (::pwrite(m_fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(RECORD_SIZE)) {
        Log::Warning("PlayerPrefs: cannot write " + m_path + ": " + detail::ErrnoText(errno));
        return false;
    }
    return true;
}

std::string PlayerPrefsGeneration::PathFor(const std::string& storePath) { return storePath + SUFFIX; }

bool PlayerPrefsGeneration::Remove(const std::string& storePath) {
    const std::string path = PathFor(storePath);
    // A missing mirror counts as removed, so KeepDamagedAside can go on for a store that never had
    // one.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace platform
