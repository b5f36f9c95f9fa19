#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

class QDate;

// The codes that the access keypad expects, and its rules without pixels.
// The codes are settings, not part of the program: they ship in a file
// beside the program, and the environment overrides each value.

inline constexpr char cAccessCodeFileName[] = "QXAgent.access";

// Screen types of the keypad.
inline constexpr int32_t cAccessRemoteSupport = 0;
inline constexpr int32_t cAccessAdministrator = 1;
inline constexpr int32_t cAccessMealTicketStatus = 2;

struct TAccessCodeSettings
{
    QString FAccessCode;              // remote support and meal-ticket status
    QByteArray FAdministratorSecret;  // the administrator's daily code derives from it
    QString FRemoteSupportUrl;
};

// Reads the file (normally cAccessCodeFileName in the program folder); each
// value's environment variable, when set, wins. A value found nowhere stays
// empty, and an empty code accepts nothing.
TAccessCodeSettings fnLoadAccessCodeSettings(const QString& fileName);

// The administrator code of the day: four digits from HMAC-SHA256 of the
// date as "yyyyMMdd" under the secret; empty without a secret.
QString fnAdministratorCode(const QByteArray& secret, const QDate& date);
// The code the screen type expects on that (server) date; empty when none
// is set.
QString fnExpectedAccessCode(const TAccessCodeSettings& settings, int32_t screenType, const QDate& date);

enum TAccessCheck { acAccepted, acEmpty, acWrongLength, acWrong };
// Judges what was typed (the edit's text) against the expected code.
TAccessCheck fnCheckAccessCode(const QString& typed, const QString& expected);
// The keypad's error line for a refused code; empty for an accepted one.
QString fnAccessCheckText(TAccessCheck check);

