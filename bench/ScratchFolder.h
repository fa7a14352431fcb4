// Throwaway folders for the benchmark and fuzz programs, which run without
// the test support library: made empty under the temporary folder, or in
// memory where the system has a memory-backed folder and the caller asks for
// it, and removed with everything inside when the object goes (at exit for a
// function-local static one).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"

namespace scratch {

enum class Place { TempFolder, MemoryWhenPossible };

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix, Place place = Place::TempFolder) {
        const std::filesystem::path base = place == Place::MemoryWhenPossible && std::filesystem::is_directory("/dev/shm")
                                               ? "/dev/shm"
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }

    // The preferences go back to memory first, so a preferences file inside
    // is closed before it is removed.
    ~ScratchFolder() {
        platform::PlayerPrefs::UseMemory();
        if (m_path.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Empty when the folder could not be made.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Makes a scratch folder the data root until the program exits, with the
// preferences in memory; aborts when it cannot. The folder is made at the
// first call, so later calls only put the preferences back in memory.
inline void UseScratchDataRoot(const std::string& prefix, Place place = Place::TempFolder) {
    static const ScratchFolder folder(prefix, place);
    if (folder.Path().empty()) std::abort();
    platform::Files::SetDataRoot(folder.Path());
    platform::PlayerPrefs::UseMemory();
}

}  // namespace scratch
