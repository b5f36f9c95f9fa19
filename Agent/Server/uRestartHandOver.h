#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

#include "Platform/Process.h"

// The credentials a restart of the agent hands to the next instance, so that
// it signs in again by itself: the business number and the saved access
// number (enciphered under the access-number key), joined by the character
// with code 1 and sealed under the codec password. They travel through the
// private channel of fnStartWithCredentials, never on the command line.

// What a restart handed to this start.
struct TRestartHandOver
{
    QString FBizRegNo;
    QString FAccessNo;  // in clear: six digits, or empty when none came

    bool fnIsPresent() const { return !FBizRegNo.isEmpty() && !FAccessNo.isEmpty(); }
    // The number form it asks for: 1 (with a sub-number) unless the number
    // ends in "0000".
    int32_t fnLoginType() const;
    // The number as the business-number field takes it in that form.
    QString fnIdText() const;
};

// On a start with "RERUN" or "AUTOLOGOUT" (gRunModeRerun, gRunModeAutoLogout)
// reads what the restart handed over from the descriptor that the
// credentials' argument names; nothing otherwise. A pipe can be read once:
// call it once per start and keep the result. What cannot be read or
// deciphered is logged and counts as not handed over.
TRestartHandOver fnReadRestartHandOver(const QStringList& arguments);

// True for the run-mode words whose start carries credentials.
bool fnRunModeCarriesCredentials(const QString& runModeWord);

// Starts this program again (gAppDir + gExeFileName) with the window and the
// run-mode word; with "RERUN" or "AUTOLOGOUT" it hands over gBizRegNo and
// the saved access number gLoginAccessNo. Logged either way.
TStartResult fnStartAgentRestart(const QString& window, const QString& runModeWord);
