// Touch queries for game code, through the core access: false for every
// finger while there is no input controller or input is stopped.
#pragma once

class TBInput {
public:
    TBInput() = delete;

    static bool GetMouseButtonDown(int fingerIndex);
    static bool GetMouseButton(int fingerIndex);
    static bool GetMouseButtonUp(int fingerIndex);
};
