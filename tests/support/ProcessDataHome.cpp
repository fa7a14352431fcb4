// Every test program keeps its files in a folder of its own, made when the
// program starts and removed when it ends. It becomes XDG_DATA_HOME, so the
// default data root, and the programs a test starts (which inherit the
// environment), never reach the real home folder, and one test process
// never reads what another left behind. A test that needs its own folder
// still takes a TempDataRoot.
//
// This file is linked into every test program as an object of its own
// (a static library would drop it, since nothing calls it).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/storage/Files.h"
#include "tests/support/TestStorage.h"

namespace testsupport {
namespace {

class ProcessDataHome {
public:
    ProcessDataHome() : m_path(MakeTempFolder("qh-home")), m_owner(::getpid()) {
        ::setenv("XDG_DATA_HOME", m_path.c_str(), 1);
        platform::Files::SetDataRoot("");  // in case a root was read before this ran
    }

    // Runs after main and after every exit handler registered while the tests
    // ran, so the last file written at exit is removed too. A forked child
    // leaves the folder to its parent.
    ~ProcessDataHome() {
        if (::getpid() != m_owner) return;
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    ProcessDataHome(const ProcessDataHome&) = delete;
    ProcessDataHome& operator=(const ProcessDataHome&) = delete;

private:
    std::string m_path;
    pid_t m_owner;
};

const ProcessDataHome s_processDataHome;

}  // namespace
}  // namespace testsupport
