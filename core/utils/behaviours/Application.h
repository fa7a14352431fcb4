// Facts about the application build itself.
#pragma once

#include <string>

namespace TBCore::Utils {

class Application {
public:
    Application() = delete;

    // The version written into save buckets, counted by the statistics of
    // use and sent to the back end as the edition version.
    static std::string GetApplicationVersion();
};

}  // namespace TBCore::Utils
