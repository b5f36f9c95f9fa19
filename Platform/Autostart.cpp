#include "Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "Platform/DurableFile.h"

namespace {

const QString cExecKey = QStringLiteral("Exec=");

bool fnIsEntryName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QStringLiteral(".")
           && name != QStringLiteral("..");
}

QString fnEntryPath(const QString& name)
{
    return fnAutostartDir() + QLatin1Char('/') + name + QStringLiteral(".desktop");
}

// Characters that the desktop entry format allows in an argument only when
// it is quoted.
bool fnNeedsQuotes(const QString& word)
{
    static const QString cReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    if (word.isEmpty())
        return true;
    for (const QChar c : word)
        if (cReserved.contains(c))
            return true;
    return false;
}

QString fnQuoteWord(const QString& word)
{
    if (!fnNeedsQuotes(word))
        return word;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : word) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

// The escapes of a string value, applied over the quoting: a literal
// backslash inside a quoted argument is written as four.
QString fnEscapeValue(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else
            escaped += c;
    }
    return escaped;
}

QString fnUnescapeValue(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            plain += c;
            continue;
        }
        const QChar next = text.at(++i);
        if (next == QLatin1Char('s'))
            plain += QLatin1Char(' ');
        else if (next == QLatin1Char('n'))
            plain += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            plain += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            plain += QLatin1Char('\r');
        else if (next == QLatin1Char('\\'))
            plain += QLatin1Char('\\');
        else
            plain += QString(QLatin1Char('\\')) + next;
    }
    return plain;
}

} // namespace

QString fnAutostartDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

QString fnCommandToExec(const QStringList& command)
{
    QStringList words;
    for (const QString& word : command)
        words << fnQuoteWord(word).replace(QLatin1Char('%'), QStringLiteral("%%"));
    return fnEscapeValue(words.join(QLatin1Char(' ')));
}

QStringList fnExecToCommand(const QString& exec)
{
    const QString text = fnUnescapeValue(exec);
    QStringList command;
    QString word;
    bool inWord = false;
    bool quoted = false;
    const auto prEndWord = [&] {
        if (inWord)
            command << word.replace(QStringLiteral("%%"), QStringLiteral("%"));
        word.clear();
        inWord = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            else if (c == QLatin1Char('\\') && i + 1 < text.size())
                word += text.at(++i);
            else
                word += c;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            prEndWord();
        } else {
            inWord = true;
            if (c == QLatin1Char('"'))
                quoted = true;
            else
                word += c;
        }
    }
    prEndWord();
    return command;
}

bool fnReadAutostartEntry(const QString& name, QStringList* command)
{
    if (!fnIsEntryName(name))
        return false;
    QFile file(fnEntryPath(name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (command && line.startsWith(cExecKey))
            *command = fnExecToCommand(line.mid(cExecKey.size()));
    }
    return true;
}

bool fnWriteAutostartEntry(const QString& name, const QStringList& command)
{
    if (!fnIsEntryName(name) || command.isEmpty())
        return false;
    QDir().mkpath(fnAutostartDir());
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\n%2%3\n"
                                        "Terminal=false\nX-GNOME-Autostart-enabled=true\n")
                             .arg(fnEscapeValue(name), cExecKey, fnCommandToExec(command));
    return static_cast<bool>(fnWriteWholeFile(fnEntryPath(name), text.toUtf8()));
}

bool fnDeleteAutostartEntry(const QString& name)
{
    if (!fnIsEntryName(name))
        return false;
    const QString path = fnEntryPath(name);
    return !QFileInfo::exists(path) || QFile::remove(path);
}

bool fnReadRunValue(const QString& name, QString* programPath)
{
    QStringList command;
    if (!fnReadAutostartEntry(name, &command))
        return false;
    if (programPath)
        *programPath = command.value(0);
    return true;
}

bool fnWriteRunValue(const QString& name, const QString& programPath)
{
    return fnWriteAutostartEntry(name, { programPath });
}

bool fnDeleteRunValue(const QString& name)
{
    return fnDeleteAutostartEntry(name);
}
