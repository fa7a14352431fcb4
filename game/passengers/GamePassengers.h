// The passengers the train asks about while the game runs: those of the game
// scene's passenger manager. Once the manager is gone there are none.
#pragma once

#include "game/context/Passengers.h"
#include "platform/objects/Ref.h"

class PassengerManager;

class GamePassengers : public Passengers {
public:
    explicit GamePassengers(PassengerManager& manager);

    int NumPassengers() override;
    int NumPassengersPerCarriage() override;
    int NumPassengersBoarded() override;
    void CheckForBoardingPassengers() override;
    void StartDisembark() override;
    void GetNumPassengers() override;
    void ClearAllPassengers() override;
    void SpawnPassengers(Train& train) override;

private:
    platform::Ref<PassengerManager> m_manager;
};
