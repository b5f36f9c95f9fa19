#pragma once

#include <cstdint>

// Settings of older installations, copied once into settings.json on a start
// that finds no settings.json. Each routine opens settings.json in gSettingsDir
// on its own, writes into it and saves it.

// MIGRATION_YN of [UPDATE] in settings.ini of gSettingsIniDir; 0 when the file
// or the value is missing.
int32_t fnLegacyMigrationStep();

// The newest settings.ini layout (MIGRATION_YN 2 and later). settings.ini is
// deleted afterwards, and its folder too when that is left empty and is not
// the program folder.
void prMigrateIniStep();
// The older settings.ini of the channel's folder, then the registry values of
// older installations (prMigrateLegacyRegistryValues).
void prMigrateLegacyIni();
// "PCAgentGUID", "QXtoken" and "QXtoken_Auto" from the channel's legacy key
// into the program's key, each only when not empty; a copied device id also
// becomes gDeviceUUID.
void prMigrateLegacyRegistryValues();
// The oldest settings file, pkpullConf.pkn in the program folder: printer
// slots, popup notices and the automatic-acceptance switch.
void prMigrateLegacyPrinters();
