/*
 * Registers a builder that assembles the passenger as an object tree in code. It hangs three model
 * children under one root, hands them to the Passenger component and sets that component's jump
 * curves, which run over a normalised time from 0 to 1.
 */
#include "content/game/PassengerTemplate.h"

#include "game/passengers/Passenger.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Resources.h"
#include "platform/render/AnimationCurve.h"

namespace Content {

namespace {

using platform::AnimationCurve;
using platform::GameObject;

// Up from 0 to 1 at half-time and down again.
AnimationCurve Hop() {
    AnimationCurve hop;
    hop.AddKey({0.0f, 0.0f, 0.0f, 2.0f});
    hop.AddKey({0.5f, 1.0f, 0.0f, 0.0f});
    hop.AddKey({1.0f, 0.0f, -2.0f, 0.0f});
    return hop;
}

GameObject& BuildPassenger(GameObject* parent) {
    auto& root = GameObject::Create("Passenger", parent);
    auto& passenger = root.AddComponent<Passenger>();
    for (const char* model : {"FigureA", "FigureB", "FigureC"}) {
        passenger.m_meshes.emplace_back(&GameObject::Create(model, &root));
    }
    // At time 0.5 this line gives 0.5 while Hop gives its peak of 1, so together they trace an
    // arc.
    passenger.m_jumpOnXCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    passenger.m_jumpOnYCurve = Hop();
    passenger.m_jumpOffXCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    passenger.m_jumpOffYCurve = Hop();
    return root;
}

}  // namespace

void PassengerTemplate::Register() { platform::Resources::RegisterTemplate(PASSENGER, &BuildPassenger); }

}  // namespace Content
