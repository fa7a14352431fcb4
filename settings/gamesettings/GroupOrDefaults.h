// A settings group as a reader takes it: the document's own group, or one
// default-constructed group kept for the process when the document (or the
// settings service) has none, as a parsed group fills the keys it lacks.
// Never null. Readers that tell "no group" from "a group of defaults" test
// the document's pointer themselves.
#pragma once

#include <memory>

#include "settings/gamesettings/GameSettings.h"

namespace TBGameSettings::GameSettings {

template <typename Group>
std::shared_ptr<const Group> GroupOrDefaults(const std::shared_ptr<Group>& group) {
    if (group != nullptr) return group;
    static const std::shared_ptr<const Group> defaults = std::make_shared<const Group>();
    return defaults;
}

// The document's group by member, e.g. GroupOrDefaults(document, &GameSettings::links).
template <typename Group>
std::shared_ptr<const Group> GroupOrDefaults(const std::shared_ptr<GameSettings>& document,
                                             std::shared_ptr<Group> GameSettings::*group) {
    return GroupOrDefaults(document != nullptr ? (*document).*group : std::shared_ptr<Group>());
}

}  // namespace TBGameSettings::GameSettings
