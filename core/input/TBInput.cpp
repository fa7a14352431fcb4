/*
 * Forwards each finger query to the facade's core access, which is fetched anew on every call
 * rather than kept, and answers false while there is none.
 */
#include "core/input/TBInput.h"

#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"

namespace {

const TBCore::Brolvane::CoreAccess* Core() { return TBCore::Brolvane::Core(); }

}  // namespace

bool TBInput::GetMouseButtonDown(int fingerIndex) { return Core() != nullptr && Core()->GetMouseButtonDown(fingerIndex); }

bool TBInput::GetMouseButton(int fingerIndex) { return Core() != nullptr && Core()->GetMouseButton(fingerIndex); }

bool TBInput::GetMouseButtonUp(int fingerIndex) { return Core() != nullptr && Core()->GetMouseButtonUp(fingerIndex); }
