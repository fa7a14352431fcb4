// One participant of a race or match, the local player or an opponent: its
// name and points, on the live ranking from its creation to its destruction.
#pragma once

#include <string>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"

namespace TBGameplay {

class RankedPlayer : public platform::Cloneable<RankedPlayer> {
public:
    static constexpr const char* kTypeName = "TBGameplay.RankedPlayer";

    // Points back to 0; the order is not flagged.
    void Init(const std::string& name, bool isLocalPlayer);
    void ChangeName(const std::string& name) { m_name = name; }
    const std::string& Name() const { return m_name; }
    int Points() const { return m_points; }
    bool IsLocalPlayer() const { return m_isLocalPlayer; }
    // Both flag the order for the ranking's next pass.
    void AddPoints(int points);
    void SetPoints(int points);
    // Points back to 0; the order is not flagged.
    void Reset() { m_points = 0; }

    void Awake() override;
    void OnDestroy() override;

    // Set by the template.
    int m_points = 0;
    std::string m_name;
    bool m_isLocalPlayer = false;
};

}  // namespace TBGameplay
