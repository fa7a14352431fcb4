/*
 * Keeps a test's preferences, secrets and files apart from the user's own: the first two move to
 * memory, and the data root moves to a new folder that the fixture removes at its end.
 */
#include "tests/support/TestStorage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecretStore.h"

namespace testsupport {

void UseMemoryStorage() {
    platform::PlayerPrefs::UseMemory();
    platform::SecretStore::UseMemory();
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order, so sorting lets tests compare the list directly.
    std::sort(names.begin(), names.end());
    return names;
}

std::string MakeTempFolder(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the six X's in place, so it needs a writable, null-terminated copy of the
    // pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    return buffer.data();
}

TempDataRoot::TempDataRoot() : m_path(MakeTempFolder("qh-data")) { platform::Files::SetDataRoot(m_path); }

TempDataRoot::~TempDataRoot() {
    UseMemoryStorage();
    // A write still on the writer thread would land in the removed folder.
    platform::Files::FinishBackgroundWrites();
    // With an error code, remove_all reports a failure there instead of throwing out of the
    // destructor, which would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDataRoot::DataFile(const std::string& name) const {
    return platform::Files::PersistentDataPath() + "/" + name;
}

}  // namespace testsupport
