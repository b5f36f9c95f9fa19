#include "Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QString fnEntryPath(const QString& name)
{
    return fnAutostartDir() + QLatin1Char('/') + name + QStringLiteral(".desktop");
}

// Exec= quoting of the desktop entry format.
QString fnQuoteExec(const QString& path)
{
    QString escaped = path;
    for (const char special : {'\\', '"', '`', '$'})
        escaped.replace(QLatin1Char(special), QStringLiteral("\\") + QLatin1Char(special));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

bool fnIsEntryName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QStringLiteral(".")
           && name != QStringLiteral("..");
}

} // namespace

QString fnAutostartDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

bool fnReadRunValue(const QString& name, QString* programPath)
{
    if (!fnIsEntryName(name))
        return false;
    QFile file(fnEntryPath(name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (programPath && line.startsWith(QStringLiteral("X-Run-Path=")))
            *programPath = line.mid(QStringLiteral("X-Run-Path=").size());
    }
    return true;
}

bool fnWriteRunValue(const QString& name, const QString& programPath)
{
    if (!fnIsEntryName(name) || programPath.contains(QLatin1Char('\n')))
        return false;
    QDir().mkpath(fnAutostartDir());
    QSaveFile file(fnEntryPath(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                                        "X-Run-Path=%3\nTerminal=false\nX-GNOME-Autostart-enabled=true\n")
                             .arg(name, fnQuoteExec(programPath), programPath);
    file.write(text.toUtf8());
    return file.commit();
}

bool fnDeleteRunValue(const QString& name)
{
    if (!fnIsEntryName(name))
        return false;
    const QString path = fnEntryPath(name);
    return !QFileInfo::exists(path) || QFile::remove(path);
}
