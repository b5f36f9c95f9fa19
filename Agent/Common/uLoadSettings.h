#pragma once

#include <functional>

#include <QString>
#include <QStringList>


// What the start-up passes in from above this library.
struct TLoadSettingsContext
{
    // The program's arguments, the program itself first.
    QStringList FArguments;
    // Loads the fonts that come with the program (the screens' loader, which
    // lives above this library); true when loaded. Without it the fonts
    // count as not loaded.
    std::function<bool()> FLoadBuiltInFonts;
};

// Brings the settings of older installations over, opens the three settings
// files, fills in every missing default, copies the values into the
// process-wide variables and the settings store and saves the files. Once per
// start, on the main thread, after gSettingsDir, gSettingsIniDir, gChannel
// and gGlobalList are set.
void prLoadSettings(const TLoadSettingsContext& AContext);

// Sets the run mode from the second argument after the program (a restart
// passes its window first): "RELOGIN", "RERUN" or "AUTOLOGOUT", compared
// exactly. The arguments are the program's own, the program itself first.
void prReadRunMode(const QStringList& AArguments);
