#include "IniFile.h"

#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QStringDecoder>

#include "Platform/Codepage949.h"
#include "Platform/DurableFile.h"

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
// Writes are rare, so every writer of this process queues at one lock.
std::mutex gIniWriteMutex;

// The writers of other processes (the patcher, the agent's threads) queue at
// an exclusive lock on the file's folder, held while the object lives. Not on
// the file: the write renames a new file over it, so a writer that waited on
// the old one would hold it beside another that locked the new one. Not on a
// lock file beside it either: one left behind by another user could never be
// opened again.
class TIniFolderLock
{
public:
    explicit TIniFolderLock(const QString& folder)
    {
        const QByteArray native = QFile::encodeName(folder);
        do
            FFd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        while (FFd < 0 && errno == EINTR);
        if (FFd < 0) {
            FResult = TFileResult::fnError("open", folder, errno);
            return;
        }
        int locked = 0;
        do
            locked = ::flock(FFd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        // A file system that keeps no locks leaves the writers of this
        // process in turn: refusing would leave its INI files unwritable.
        if (locked != 0 && errno != ENOLCK && errno != EOPNOTSUPP)
            FResult = TFileResult::fnError("lock", folder, errno);
    }
    ~TIniFolderLock()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TIniFolderLock(const TIniFolderLock&) = delete;
    TIniFolderLock& operator=(const TIniFolderLock&) = delete;

    const TFileResult& fnResult() const { return FResult; }

private:
    int FFd = -1;
    TFileResult FResult;
};

} // namespace

bool fnWriteIniValue(const QString& fileName, const QString& section, const QString& key, const QString& value,
                     QString& error)
{
    // Held from the read to the rename, so that the file read is the file
    // replaced.
    const std::lock_guard inProcess(gIniWriteMutex);
    const TIniFolderLock betweenProcesses(QFileInfo(fileName).absolutePath());
    if (!betweenProcesses.fnResult()) {
        error = betweenProcesses.fnResult().FMessage;
        return false;
    }
    QByteArray bytes;
    QFile existing(fileName);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly)) {
            error = existing.errorString();
            return false;
        }
        bytes = existing.readAll();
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

    const TFileResult written = fnWriteWholeFile(fileName, (lines.join(newLine) + newLine).toUtf8());
    if (!written) {
        error = written.FMessage;
        return false;
    }
    return true;
}
