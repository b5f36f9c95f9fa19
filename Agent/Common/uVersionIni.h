#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The version file "version.ini" of the program folder (and of an update
// set): section "UPDATE" with "product_ver", "id" and "last_update_check",
// and per installed file a section named by the file's name as the service
// lists it ("QXAgent.exe") with "file_ver" and "file_date". Our programs
// carry no ".exe" here; their sections keep it, and a name is looked up
// ignoring case and ".exe".

inline const QString cVersionUpdateSection = QStringLiteral("UPDATE");
inline const QString cVersionProductKey = QStringLiteral("product_ver");
inline const QString cVersionIdKey = QStringLiteral("id");
inline const QString cVersionLastCheckKey = QStringLiteral("last_update_check");
inline const QString cVersionFileVerKey = QStringLiteral("file_ver");
inline const QString cVersionFileDateKey = QStringLiteral("file_date");

// The section of a file: the name as given, with ".exe" added to a name
// without any extension (our programs).
QString fnVersionSection(const QString& fileName);
// A name the service lists, as it lies on disk here: without ".exe".
QString fnLocalFileName(const QString& listedName);

// Completes the program folder's version file at start-up: "product_ver"
// when missing (then read back into gProductVersion), and "file_ver" and
// "file_date" of each known file when missing. Existing values stay.
void prInitVersionIni();

// The version brought to four parts of at least five digits each, for
// comparisons: "2.3.0" gives "00002.00003.00000.00000".
QString fnNormalizeVersion(const QString& version);
// The version our build stamped into the program file, "%d.%d.%d.%d";
// empty for any other file.
QString fnGetFileVersion(const QString& path);
// The file's last write, local time, "YYYYMMDDHHNNSS"; empty when unreadable.
QString fnGetFileDateTime(const QString& path);
// The version stamped into this program.
QString fnOwnFileVersion();

// Sets the values (section, key, value) in the version file, each written
// through a temporary file; false with a reason at the first failure.
struct TVersionValue
{
    QString FSection;
    QString FKey;
    QString FValue;
};
bool fnWriteVersionValues(const QString& fileName, const QList<TVersionValue>& values, QString& error);
