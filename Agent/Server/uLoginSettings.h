#pragma once

#include <functional>

#include <QString>

// What a login writes to and reads from the settings files for the
// business that signed in. Each does nothing while its file is not loaded.

// The application and scan modes of the business (moved once from the
// device-wide keys) into the process-wide value and the settings store.
void prLoadBusinessModes();

// The login node (saved credentials only with automatic login on), the
// customer-centre texts and the business's automatic acceptance, whose
// agency must be one the store lists and one that is called from here; then
// starts or stops the automatic acceptance by it and saves the file.
void prSaveLoginSettings(const QString& typedBizNo, const std::function<void(bool start)>& startAutoOrderAccept);

// The agency code when automatic acceptance may name it: one the settings
// store lists, on a channel that is called from here; empty otherwise.
QString fnUsableAutoOrderAgency(const QString& code);

// The one-time change of a shop-meal store's ticket-number size and of its
// printers' output time.
void prMigrateShopMealForms();

// The kitchen menu links of the business into the store's printer slots.
void prLoadMenuLinks();

// [UPDATE] "id" of the program's version file.
void prWriteVersionId();
