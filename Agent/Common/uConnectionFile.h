#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The connection file beside the program: the service addresses, which the
// user cannot change. On disk it is an INI text enciphered whole under the
// codec password; each value of its section "CONNECTION" is itself a text
// enciphered under the same password. It is deciphered in memory only.

inline const QString cConnectionSection = QStringLiteral("CONNECTION");
// The keys, in the order in which they are read and written.
inline const QStringList cConnectionKeys{QStringLiteral("CHANNEL"),
                                         QStringLiteral("DOMAIN_URL"),
                                         QStringLiteral("DOMAIN_PORT"),
                                         QStringLiteral("SECONDARY_DOMAIN_URL"),
                                         QStringLiteral("SECONDARY_DOMAIN_PORT"),
                                         QStringLiteral("PATSTO_REPRN_URL")};

struct TConnectionValues
{
    QString FChannel;
    QString FDomainUrl;
    QString FDomainPort;
    QString FSecondaryDomainUrl;
    QString FSecondaryDomainPort;
    QString FBossSiteUrl;
};

enum TConnectionFileError {
    cfeNone,        // read; the values are usable
    cfeMissing,     // no connection file
    cfeDamaged,     // it does not decipher to a connection section
    cfeIncomplete   // a required value is empty
};

struct TConnectionFileResult
{
    TConnectionFileError FError = cfeNone;
    TConnectionValues FValues;
};

// The user's text for a failed reading; empty for cfeNone.
QString fnConnectionFileMessage(TConnectionFileError error);

// Reads the file under the codec password. Without a secondary address and
// port the meal-ticket API shares the primary address and port.
TConnectionFileResult fnReadConnectionFile(const QString& fileName);

// Reads the program's own connection file (program folder, program name,
// ".dat") into the process-wide values; false with the user's text otherwise.
bool fnLoadConnectionFile(QString& message);

// Writes the file for the given keys and plain values under the codec
// password, in the given order (keys left out are absent from the file);
// false with a reason on failure.
bool fnWriteConnectionFile(const QString& fileName, const QList<QPair<QString, QString>>& values,
                           QString& error);
