#include "IniFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QStringDecoder>

#include "Platform/Codepage949.h"
#include "Platform/DurableFile.h"
#include "Platform/RuntimeFolder.h"

namespace {

QString fnDecode(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringConverter::Utf16);
        return utf16.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fnFromCp949(bytes);
}

QString fnUnquote(const QString& value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

std::optional<TIniFile> TIniFile::fnLoad(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return fnFromBytes(bytes);
}

TIniFile TIniFile::fnFromBytes(const QByteArray& bytes)
{
    TIniFile ini;
    qsizetype current = -1;
    const QString text = fnDecode(bytes);
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype end = line.indexOf(u']');
            const QString name = line.mid(1, end < 0 ? -1 : end - 1).trimmed().toString();
            // A repeated section adds to the first one of its name.
            current = ini.fnSectionIndex(name);
            if (current < 0) {
                ini.FSections.append({ name, {} });
                current = ini.FSections.size() - 1;
            }
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (current < 0 || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toString();
        const QString value = fnUnquote(line.mid(equals + 1).trimmed().toString());
        ini.FSections[current].FValues.append({ key, value });
    }
    return ini;
}

qsizetype TIniFile::fnSectionIndex(const QString& section) const
{
    for (qsizetype index = 0; index < FSections.size(); ++index)
        if (FSections[index].FName.compare(section, Qt::CaseInsensitive) == 0)
            return index;
    return -1;
}

const TIniFile::TSection* TIniFile::fnFindSection(const QString& section) const
{
    const qsizetype index = fnSectionIndex(section);
    return index < 0 ? nullptr : &FSections[index];
}

std::optional<QString> TIniFile::fnFindValue(const QString& section, const QString& key) const
{
    if (const TSection* found = fnFindSection(section))
        for (const auto& [name, value] : found->FValues)
            if (name.compare(key, Qt::CaseInsensitive) == 0)
                return value;
    return std::nullopt;
}

bool TIniFile::fnSectionExists(const QString& section) const
{
    return fnFindSection(section) != nullptr;
}

bool TIniFile::fnValueExists(const QString& section, const QString& key) const
{
    return fnFindValue(section, key).has_value();
}

QStringList TIniFile::fnSections() const
{
    QStringList names;
    for (const TSection& section : FSections)
        names.append(section.FName);
    return names;
}

QList<QPair<QString, QString>> TIniFile::fnSectionValues(const QString& section) const
{
    const TSection* found = fnFindSection(section);
    return found ? found->FValues : QList<QPair<QString, QString>>();
}

QString TIniFile::fnReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return fnFindValue(section, key).value_or(defaultValue);
}

int32_t TIniFile::fnReadInteger(const QString& section, const QString& key, int32_t defaultValue) const
{
    const std::optional<QString> value = fnFindValue(section, key);
    bool ok = false;
    const int32_t number = value ? value->toInt(&ok) : 0;
    return ok ? number : defaultValue;
}

bool TIniFile::fnReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    return fnReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

namespace {

// The section a header line names; nullopt for any other line.
std::optional<QString> fnSectionName(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    const qsizetype end = trimmed.indexOf(u']');
    return trimmed.mid(1, end < 0 ? -1 : end - 1).trimmed();
}

bool fnIsKeyLine(const QString& line, const QString& key)
{
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
        return false;
    const qsizetype equals = trimmed.indexOf(u'=');
    return equals > 0 && trimmed.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0;
}

// A write reads the whole file and replaces it: two at once would each put
// back the file as it was before the other, dropping the other's value.
// Writes are rare, so every writer of this process queues at one lock, and
// the writers of other processes (the patcher, another agent) at the file's
// lock in the runtime folder, held from the read to the rename. Neither the
// file nor its folder is locked: anyone who may read them could lock them
// too and keep every writer waiting.
std::timed_mutex gIniWriteMutex;
std::atomic<int> gIniWriteLockWaitMs = cIniWriteLockWaitMs;

// The lock file's name in the lock folder (fnRuntimeFolder).
QString fnIniWriteLockName(const QString& fileName)
{
    // A link and the file it leads to are one file to their writers.
    const QFileInfo info(fnFinalPath(fileName));
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString path = (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("qx-ini-") + QString::fromLatin1(digest.left(32)) + QStringLiteral(".lock");
}

} // namespace

QString fnIniWriteLockPath(const QString& fileName)
{
    return fnRuntimeFolderFile(fnIniWriteLockName(fileName));
}

void prSetIniWriteLockWait(int waitMs)
{
    gIniWriteLockWaitMs = waitMs;
}

bool fnWriteIniValue(const QString& fileName, const QString& section, const QString& key, const QString& value,
                     QString& error)
{
    // Held from the read to the rename, so that the file read is the file
    // replaced.
    const int waitMs = gIniWriteLockWaitMs;
    std::unique_lock inProcess(gIniWriteMutex, std::defer_lock);
    if (!inProcess.try_lock_for(std::chrono::milliseconds(waitMs))) {
        error = QStringLiteral("%1: another write of this process held it for more than %2 ms").arg(fileName).arg(waitMs);
        return false;
    }
    // Opened through the folder's descriptor: no link in its path is followed.
    QString reason;
    const int lockHandle = fnOpenRuntimeFolderFile(fnIniWriteLockName(fileName), true, reason);
    if (lockHandle < 0) {
        error = fileName + QStringLiteral(": no write lock: ") + reason;
        return false;
    }
    TFileLock betweenProcesses;
    if (const TFileResult locked = betweenProcesses.fnAcquireOpened(lockHandle, fnIniWriteLockPath(fileName), waitMs);
        !locked) {
        error = fileName + QStringLiteral(": ") + locked.FMessage;
        return false;
    }
    // Read as a whole or not at all: what a failed read gave, written back,
    // would drop every other value of the file.
    const QString target = fnFinalPath(fileName);
    QByteArray bytes;
    if (const TFileResult read = fnReadWholeFile(target, bytes); !read && read.FErrno != ENOENT) {
        error = read.FMessage;
        return false;
    }
    const QString text = fnDecode(bytes);
    const QString newLine = text.contains(QLatin1String("\r\n")) || text.isEmpty() ? QStringLiteral("\r\n")
                                                                                 : QStringLiteral("\n");
    QStringList lines = text.split(newLine);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString entry = key + QLatin1Char('=') + value;

    qsizetype sectionStart = -1;
    qsizetype sectionEnd = lines.size();
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const std::optional<QString> name = fnSectionName(lines[index]);
        if (sectionStart < 0) {
            if (name && name->compare(section, Qt::CaseInsensitive) == 0)
                sectionStart = index;
            continue;
        }
        if (name) {
            sectionEnd = index;
            break;
        }
        if (fnIsKeyLine(lines[index], key)) {
            lines[index] = entry;
            sectionEnd = -1;
            break;
        }
    }
    if (sectionStart < 0) {
        lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines.append(entry);
    } else if (sectionEnd >= 0) {
        // After the section's last value, before the blank lines that part it from the next.
        qsizetype at = sectionEnd;
        while (at > sectionStart + 1 && lines[at - 1].trimmed().isEmpty())
            --at;
        lines.insert(at, entry);
    }

    // The patcher runs as the agent's user: nobody else has any use for the
    // file, like the settings.
    const TFileResult written = fnWriteWholeFile(target, (lines.join(newLine) + newLine).toUtf8(), 0600);
    if (!written) {
        error = written.FMessage;
        return false;
    }
    return true;
}
