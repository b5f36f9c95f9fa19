#pragma once

#include <cstdint>
#include <functional>

#include "Agent/Common/uTypeDef.h"

// The application-mode dialog's choice against the process-wide mode, and
// its save per channel and login id. Main thread only.
class TPOSModeRules
{
public:
    TPOSModeRules();

    TApplicationMode ApplicationMode() const { return FApplicationMode; }
    void SetApplicationMode(TApplicationMode AValue) { FApplicationMode = AValue; }
    bool fnChanged() const;
    // Stores a changed choice; true when it did (the program restarts).
    bool SaveApplicationMode();

private:
    TApplicationMode FApplicationMode;
};

// The scanner dialog's beep level 0 (no beep) to 3: the test beep of a new
// choice and the save that stores and applies it. Main thread only.
class TScannerBeepRules
{
public:
    using TBeepProc = std::function<void(int32_t ALevel)>;

    TScannerBeepRules();

    int32_t BeepVolume() const { return FBeepVolume; }
    // Takes another level; false for the level already chosen.
    bool fnChoose(int32_t ALevel);
    // Lets the staff hear the chosen level on the scanners (0 is silent).
    void prTestBeep() const;
    // Stores the level (also when unchanged) and applies it to the scanners.
    void SaveScannerSetting();

    // The scanner layer's routines by default.
    TBeepProc FTestBeep;
    TBeepProc FApplyBeep;

private:
    int32_t FBeepVolume;
};
