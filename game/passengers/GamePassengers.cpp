/*
 * Forwards the train's and the level flow's passenger calls to the passenger manager, checking
 * before each call that it still exists. Without it, counts are 0 and actions do nothing.
 */
#include "game/passengers/GamePassengers.h"

#include "game/passengers/PassengerManager.h"

GamePassengers::GamePassengers(PassengerManager& manager) : m_manager(manager) {}

int GamePassengers::NumPassengers() { return m_manager ? m_manager->NumPassengers() : 0; }
// This is 0 once the manager is gone, so check it before dividing by it.
int GamePassengers::NumPassengersPerCarriage() { return m_manager ? m_manager->NumPassengersPerCarriage() : 0; }
int GamePassengers::NumPassengersBoarded() { return m_manager ? m_manager->NumPassengersBoarded() : 0; }

void GamePassengers::CheckForBoardingPassengers() {
    if (m_manager) m_manager->CheckForBoardingPassengers();
}

void GamePassengers::StartDisembark() {
    if (m_manager) m_manager->DisembarkAllPassengers();
}

void GamePassengers::GetNumPassengers() {
    if (m_manager) m_manager->GetNumPassengers();
}

void GamePassengers::ClearAllPassengers() {
    if (m_manager) m_manager->ClearAllPassengers();
}

void GamePassengers::SpawnPassengers(Train& train) {
    if (m_manager) m_manager->SpawnPassengers(train);
}
