/*
 * Registers the English and German JSON texts as resources, under the paths LocalisationManager
 * itself builds from their ids, each handed over as its own string.
 */
#include "content/localisation/LocalisationFiles.h"

#include <string>

#include "core/localisation/LocalisationManager.h"
#include "platform/objects/Resources.h"

namespace Content {

void LocalisationFiles::Register() {
    using TBLocalisation::Localisation::LocalisationManager;
    platform::Resources::RegisterText(LocalisationManager::FilePath(ENGLISH_ID), std::string(English()));
    platform::Resources::RegisterText(LocalisationManager::FilePath(GERMAN_ID), std::string(German()));
}

}  // namespace Content
