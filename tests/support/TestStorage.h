// Storage fixtures: fresh in-memory preferences and secrets, and a data root
// in a temporary folder that disappears with the fixture.
#pragma once

#include <string>

namespace testsupport {

// Fresh, empty player preferences and secret store, both in memory.
void UseMemoryStorage();

// Makes a new folder under $TMPDIR (else /tmp), makes it the data root, and
// on destruction removes it with everything inside and returns to the
// default root. Declare it before anything that keeps files open in it.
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
