// Storage fixtures: fresh in-memory preferences and secrets, and a data root
// in a temporary folder that disappears with the fixture.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Fresh, empty player preferences and secret store, both in memory.
void UseMemoryStorage();

// Makes a new, empty folder named "PREFIX-XXXXXX" under $TMPDIR (else /tmp)
// and answers its path; throws when it cannot.
std::string MakeTempFolder(const std::string& prefix);

// The names of a folder's entries, sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

// Makes a new folder under $TMPDIR (else /tmp) and makes it the data root.
// On destruction it puts the preferences and secrets back in memory (saving
// pending preferences first, so declare it before any backend a test hands
// to PlayerPrefs), finishes the background file writes and removes the
// folder with everything inside. The data root keeps naming the removed
// folder, so nothing later in the test process writes into the real home
// folder.
class TempDataRoot {
public:
    TempDataRoot();
    ~TempDataRoot();
    TempDataRoot(const TempDataRoot&) = delete;
    TempDataRoot& operator=(const TempDataRoot&) = delete;

    const std::string& Path() const { return m_path; }
    // A path inside the persistent data folder (created when asked for).
    std::string DataFile(const std::string& name) const;

private:
    std::string m_path;
};

}  // namespace testsupport
