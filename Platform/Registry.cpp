#include "Platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "Platform/OwnerOnly.h"

namespace {

// "Software\QXAgent" + "MacAddr" -> "Software/QXAgent/MacAddr".
QString fnSettingsKey(const QString& keyPath, const QString& name)
{
    QString path = keyPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path.isEmpty() ? name : path + QLatin1Char('/') + name;
}

// Creates the file owner-only before the first write: the settings writer
// replaces the file with a copy that keeps the rights of the file it replaces.
bool fnPrepareFile(const QString& fileName, QString* error)
{
    const QFileInfo info(fileName);
    if (!info.exists()) {
        const QString folder = info.absolutePath();
        if (!QDir(folder).exists() && !(QDir().mkpath(folder) && QFile::setPermissions(folder, cOwnerOnlyFolder))) {
            if (error)
                *error = QStringLiteral("cannot create folder %1").arg(folder);
            return false;
        }
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, cOwnerOnlyFile) && !file.exists()) {
            if (error)
                *error = QStringLiteral("cannot create %1: %2").arg(fileName, file.errorString());
            return false;
        }
    }
    if (!fnRestrictToOwner(fileName)) {
        if (error)
            *error = QStringLiteral("cannot restrict %1").arg(fileName);
        return false;
    }
    return true;
}

bool fnFinish(QSettings& settings, QString* error)
{
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    if (error)
        *error = QStringLiteral("cannot write %1 (status %2)").arg(settings.fileName()).arg(settings.status());
    return false;
}

}  // namespace

QString fnRegistryRead(const QString& fileName, const QString& keyPath, const QString& name,
                       const QString& defaultValue)
{
    if (!QFileInfo::exists(fileName))
        return defaultValue;
    // A file left readable by others (copied in, or by an older version) is
    // closed to them as soon as it is read, not only at the next write.
    fnRestrictToOwner(fileName);
    const QSettings settings(fileName, QSettings::IniFormat);
    return settings.value(fnSettingsKey(keyPath, name), defaultValue).toString();
}

bool fnRegistryWrite(const QString& fileName, const QString& keyPath, const QString& name, const QString& value,
                     QString* error)
{
    if (!fnPrepareFile(fileName, error))
        return false;
    QSettings settings(fileName, QSettings::IniFormat);
    settings.setValue(fnSettingsKey(keyPath, name), value);
    return fnFinish(settings, error);
}

bool fnRegistryDelete(const QString& fileName, const QString& keyPath, const QString& name, QString* error)
{
    if (!QFileInfo::exists(fileName))
        return true;
    if (!fnPrepareFile(fileName, error))
        return false;
    QSettings settings(fileName, QSettings::IniFormat);
    settings.remove(fnSettingsKey(keyPath, name));
    return fnFinish(settings, error);
}
