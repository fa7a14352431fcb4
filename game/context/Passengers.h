// The passengers of a level: how many ride and per carriage, boarding while
// the train drives, getting off at the station, and their spawning around a
// new train. Without the game's passengers there are none.
#pragma once

class Train;

class Passengers {
public:
    virtual ~Passengers() = default;

    virtual int NumPassengers() { return 0; }
    virtual int NumPassengersPerCarriage() { return 0; }
    // Those of this level's passengers who were handed a seat.
    virtual int NumPassengersBoarded() { return 0; }
    virtual void CheckForBoardingPassengers() {}
    virtual void StartDisembark() {}
    // Before a train is made: works out this level's passenger count.
    virtual void GetNumPassengers() {}
    virtual void ClearAllPassengers() {}
    virtual void SpawnPassengers(Train& train) { (void)train; }
};
