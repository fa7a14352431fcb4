/*
 * Answers the application version from a literal compiled into the program.
 */
#include "core/utils/behaviours/Application.h"

namespace TBCore::Utils {

std::string Application::GetApplicationVersion() { return "1.2.2.1135"; }

}  // namespace TBCore::Utils
