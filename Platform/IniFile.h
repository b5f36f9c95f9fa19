#pragma once

#include <cstdint>
#include <optional>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A read-only INI file as the Windows profile routines see it: section and key
// names ignore case, the first of repeated names wins, values are trimmed and
// lose one pair of enclosing quotes, lines starting with ";" are comments.
// Files written by older Windows programs hold their texts in the system's
// ANSI code page (code page 949 for Korean); a file that is not valid UTF-8
// and has no byte-order mark is read in code page 949.
class TIniFile
{
public:
    // Nullopt when the file does not exist or cannot be read.
    static std::optional<TIniFile> fnLoad(const QString& fileName);
    // The text of a whole file, for tests and in-memory INI texts.
    static TIniFile fnFromBytes(const QByteArray& bytes);

    bool fnSectionExists(const QString& section) const;
    bool fnValueExists(const QString& section, const QString& key) const;
    // Section names in file order.
    QStringList fnSections() const;
    // The "name=value" lines of the section in file order.
    QList<QPair<QString, QString>> fnSectionValues(const QString& section) const;

    QString fnReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // A decimal integer (sign allowed); any other text gives the default.
    int32_t fnReadInteger(const QString& section, const QString& key, int32_t defaultValue) const;
    // An integer other than 0 is true; any other text gives the default.
    bool fnReadBool(const QString& section, const QString& key, bool defaultValue) const;

private:
    struct TSection
    {
        QString FName;
        QList<QPair<QString, QString>> FValues;
    };

    qsizetype fnSectionIndex(const QString& section) const;
    const TSection* fnFindSection(const QString& section) const;
    std::optional<QString> fnFindValue(const QString& section, const QString& key) const;

    QList<TSection> FSections;
};

// Sets one value of an INI file on disk, keeping every other line as it
// stands: the first key of that name in the first section of that name (both
// case ignored) takes the value, else the key is added at the end of the
// section, else the section is added at the end. A missing file is created.
// Written through a temporary file in UTF-8, its owner's only (0600), to
// the file a symbolic link leads to; false with a reason on failure, a read
// of the file that fails included.
// Writers take turns, threads and processes alike, at a lock of the file in
// the user's own lock folder (fnIniWriteLockPath), so that no write puts
// back a value another has replaced; a write that cannot have the lock
// within the writers' wait fails, naming the file, and the caller goes on.
bool fnWriteIniValue(const QString& fileName, const QString& section, const QString& key, const QString& value,
                     QString& error);

// The lock file at which the writers of the INI file take turns: in the
// user's lock folder (fnRuntimeFolder), which no other user may open,
// named after the file's full path, so that every process of the user finds
// the same one; empty when the user has no such folder.
QString fnIniWriteLockPath(const QString& fileName);

// How long a write waits for the writers before it (the default, a few
// seconds), and for tests a shorter wait.
inline constexpr int cIniWriteLockWaitMs = 5000;
void prSetIniWriteLockWait(int waitMs);
