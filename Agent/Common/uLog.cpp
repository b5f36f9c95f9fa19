#include "uLog.h"

#include <array>
#include <cstdio>
#include <cstring>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringEncoder>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Platform/OwnerOnly.h"

namespace {

constexpr int cLogKeepDays = 14;
// Bytes kept while the file cannot be written; past this the oldest go.
constexpr qsizetype cMaxPendingBytes = 1 << 20;

// Choosing the file, creating the writer and writing happen under one lock,
// so threads that log the first line of a run (or of a day) at the same
// moment agree on one file.
std::mutex gWriteLogMutex;
std::unique_ptr<TLog> gLog;

// Listing the logs folder and creating it cost more than the line itself,
// and only the cut-off date decides what the clean-up deletes: the folder is
// cleaned when the day (or the program folder) changes, and created again
// only after a line could not be written. The day's file-name prefix is kept
// with it. Guarded by gWriteLogMutex.
struct TLogFolderState
{
    QString FAppDir;
    QString FFolder;
    QDate FDate;
    QString FDateText;
    bool FExists = false;
};
TLogFolderState gLogFolder;

QDate fnCutOffDate(const QDateTime& now)
{
    return now.date().addDays(-cLogKeepDays);
}

// "[LEVEL]" padded to 12 and " - ", per level; the last one for any unknown
// level.
const QString& fnLevelPart(uint8_t level)
{
    static const std::array<QString, llNotice + 1> cParts = [] {
        static const char* const cLevelWords[] = {"ERROR", "SUCCESS", "FAILURE", "COMPLETE", "WARNING", "NOTICE",
                                                  "UNKNOWN"};
        std::array<QString, llNotice + 1> parts;
        for (size_t index = 0; index < parts.size(); ++index)
            parts[index] = fnPadRight(QLatin1Char('[') + QString::fromLatin1(cLevelWords[index]) + QLatin1Char(']'), 12)
                           + QStringLiteral(" - ");
        return parts;
    }();
    return level >= llError && level <= llNotice ? cParts[level - 1] : cParts[llNotice];
}

// Writes the value in decimal, zero-padded to the width (at most 4).
void prAppendDigits(QString& text, int value, int width)
{
    std::array<char16_t, 4> digits{};
    for (int index = width - 1; index >= 0; --index) {
        digits[static_cast<size_t>(index)] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    }
    text.append(QStringView(digits.data(), width));
}

// "yyyy-MM-dd hh:mm:ss.zzz" written digit by digit: QDateTime's formatter
// parses its pattern again for every line.
void prAppendTimeStamp(QString& text, const QDate& date, const QTime& clock)
{
    prAppendDigits(text, date.year(), 4);
    text += QLatin1Char('-');
    prAppendDigits(text, date.month(), 2);
    text += QLatin1Char('-');
    prAppendDigits(text, date.day(), 2);
    text += QLatin1Char(' ');
    prAppendDigits(text, clock.hour(), 2);
    text += QLatin1Char(':');
    prAppendDigits(text, clock.minute(), 2);
    text += QLatin1Char(':');
    prAppendDigits(text, clock.second(), 2);
    text += QLatin1Char('.');
    prAppendDigits(text, clock.msec(), 3);
}

void prAppendTimeStamp(QString& text, const QDateTime& time)
{
    if (time.isValid())
        prAppendTimeStamp(text, time.date(), time.time());
}

// The line's UTF-8 bytes with CR LF, as fnFormatLogLine and a UTF-8
// encoding of it give them. Lines come many to a second: the stamp up to the
// seconds is kept from the line before and only the milliseconds are
// written again, and the bytes are written straight into room kept from the
// line before.
class TLogLineBuilder
{
public:
    const QByteArray& fnBuild(uint8_t level, const QDateTime& time, const QString& text);

private:
    void prSetSecond(const QDate& date, const QTime& clock);
    char* fnAppendText(char* out, const QString& text);

    qint64 FJulianDay = 0;
    int FSecondOfDay = -1;
    // "[yyyy-MM-dd hh:mm:ss."
    QByteArray FSecondStamp;
    QByteArray FLine;
    QStringEncoder FEncoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};

// The level part of a line in UTF-8, by level; empty for level 0.
const QByteArray& fnLevelBytes(uint8_t level)
{
    static const std::array<QByteArray, llNotice + 2> cBytes = [] {
        std::array<QByteArray, llNotice + 2> bytes;
        for (size_t index = llError; index < bytes.size(); ++index)
            bytes[index] = fnLevelPart(static_cast<uint8_t>(index)).toUtf8();
        return bytes;
    }();
    return level <= llNotice ? cBytes[level] : cBytes[llNotice + 1];
}

char* fnCopyBytes(char* out, QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return out;
    std::memcpy(out, bytes.data(), static_cast<size_t>(bytes.size()));
    return out + bytes.size();
}

void TLogLineBuilder::prSetSecond(const QDate& date, const QTime& clock)
{
    QString stamp;
    stamp += QLatin1Char('[');
    prAppendTimeStamp(stamp, date, clock);
    stamp.chop(3);
    FSecondStamp = stamp.toUtf8();
    FJulianDay = date.toJulianDay();
    FSecondOfDay = clock.msecsSinceStartOfDay() / 1000;
}

char* TLogLineBuilder::fnAppendText(char* out, const QString& text)
{
    FEncoder.resetState();
    char* end = FEncoder.appendToBuffer(out, text);
    // The encoder writes U+FFFD for a lone surrogate where the text's own
    // UTF-8 form, the one the file has always had, writes "?".
    if (FEncoder.hasError())
        end = fnCopyBytes(out, text.toUtf8());
    return end;
}

const QByteArray& TLogLineBuilder::fnBuild(uint8_t level, const QDateTime& time, const QString& text)
{
    if (!time.isValid()) {
        FLine = fnFormatLogLine(level, time, text).toUtf8();
        FLine += "\r\n";
        return FLine;
    }
    const QDate date = time.date();
    const QTime clock = time.time();
    if (date.toJulianDay() != FJulianDay || clock.msecsSinceStartOfDay() / 1000 != FSecondOfDay)
        prSetSecond(date, clock);
    const QByteArray& levelBytes = fnLevelBytes(level);
    const int milliseconds = clock.msec();
    const char middle[] = {static_cast<char>('0' + milliseconds / 100),
                           static_cast<char>('0' + milliseconds / 10 % 10),
                           static_cast<char>('0' + milliseconds % 10),
                           ']', ' ', '-', ' '};
    // Room for the longest form: three bytes for each UTF-16 unit of the text.
    FLine.resize(FSecondStamp.size() + qsizetype(sizeof middle) + levelBytes.size() + 1 + 3 * text.size() + 3);
    char* out = FLine.data();
    out = fnCopyBytes(out, FSecondStamp);
    out = fnCopyBytes(out, QByteArrayView(middle, sizeof middle));
    out = fnCopyBytes(out, levelBytes);
    *out++ = '"';
    out = fnAppendText(out, text);
    out = fnCopyBytes(out, "\"\r\n");
    FLine.resize(out - FLine.constData());
    return FLine;
}

QByteArray fnLineBytes(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes += "\r\n";
    return bytes;
}

QString fnJoinPath(const QString& dir, const QString& fileName)
{
    return dir.endsWith(QLatin1Char('/')) ? dir + fileName : dir + QLatin1Char('/') + fileName;
}

QString fnLogDir(const QString& appDir)
{
    return appDir + QStringLiteral("logs");
}

// The first name of the day that no file has: date.log, date_1.log, ...
QString fnFreeLogFileName(const QString& dir, const QString& date)
{
    QString name = date + QStringLiteral(".log");
    for (int number = 1; QFileInfo::exists(fnJoinPath(dir, name)); ++number)
        name = date + QLatin1Char('_') + QString::number(number) + QStringLiteral(".log");
    return name;
}

void prReportOnStderr(const QString& message)
{
    std::fprintf(stderr, "QXAgent log: %s\n", qUtf8Printable(message));
}

QString fnCanonicalDir(const QString& dir)
{
    return dir.isEmpty() ? QString() : QFileInfo(dir).canonicalFilePath();
}

bool fnIsWithin(const QString& path, const QString& root)
{
    return !root.isEmpty() && (path == root || path.startsWith(root + QLatin1Char('/')));
}

// The silent deletes act only inside our own folders.
bool fnIsSafeDeleteFolder(const QString& folder, const char* routine)
{
    const QFileInfo info(folder);
    QString reason;
    if (folder.trimmed().isEmpty() || info.isRelative())
        reason = QStringLiteral("not an absolute folder");
    else if (info.isSymLink())
        reason = QStringLiteral("a symbolic link");
    else if (!info.isDir())
        reason = QStringLiteral("no such folder");
    else {
        const QString path = info.canonicalFilePath();
        if (path == QStringLiteral("/"))
            reason = QStringLiteral("the root folder");
        else if (!fnIsWithin(path, fnCanonicalDir(gAppDir.fnGet()))
                 && !fnIsWithin(path, fnCanonicalDir(gSettingsDir.fnGet())))
            reason = QStringLiteral("outside the program and settings folders");
    }
    if (reason.isEmpty())
        return true;
    prWriteLog(llError, fnLogText(QStringLiteral("uLog.") + QLatin1String(routine),
                                  QStringLiteral("삭제를 거부했습니다: %1 (%2)").arg(folder, reason)));
    return false;
}

// The shell's wildcards: a mask that ends in ".*" also matches the name
// without any extension, so "*.*" matches every name, "QXAgent" as well as
// "version.ini". QDir alone would ask "*.*" for a dot in the name.
QStringList fnShellNameFilters(const QString& mask)
{
    if (mask.endsWith(QStringLiteral(".*")))
        return {mask, mask.chopped(2)};
    return {mask};
}

bool fnRemoveEntry(const QFileInfo& entry)
{
    if (entry.isDir() && !entry.isSymLink())
        return QDir(entry.absoluteFilePath()).removeRecursively();
    return QFile::remove(entry.absoluteFilePath());
}

} // namespace

TLog::TLog(const QString& sDir, const QString& sFileName, int32_t nBufferSize)
    : FBufferSize(nBufferSize)
{
    std::lock_guard lock(FCriticalSection);
    fnOpen(sDir, sFileName);
}

TLog::~TLog()
{
    std::lock_guard lock(FCriticalSection);
    FBufferSize = 0;
    fnFlush();
}

bool TLog::Log(const QString& sText)
{
    const QByteArray line = fnLineBytes(sText);
    std::lock_guard lock(FCriticalSection);
    return fnAppend(line);
}

bool TLog::Log(const QString& sDir, const QString& sFileName, const QString& sText)
{
    return fnLogLine(sDir, sFileName, fnLineBytes(sText));
}

bool TLog::fnLogLine(const QString& sDir, const QString& sFileName, const QByteArray& line)
{
    std::lock_guard lock(FCriticalSection);
    if (!FFileStream.isOpen() || FFileName != sFileName || FDir != sDir)
        fnOpen(sDir, sFileName);
    return fnAppend(line);
}

bool TLog::fnOpen(const QString& sDir, const QString& sFileName)
{
    if (FFileStream.isOpen()) {
        fnFlush();
        FFileStream.close();
    }
    // Lines carry whole order bodies (names, addresses, phone numbers): only
    // the owner may read the folder and its files, also those found wider.
    fnMakeOwnerOnlyFolder(sDir);
    FDir = sDir;
    FFileName = sFileName;
    FFileStream.setFileName(fnJoinPath(sDir, sFileName));
    // Each line goes to the file as it comes: Qt's own buffer would only
    // copy it once more before the flush. Opened for appending, so that the
    // system puts every write at the end the file has then: the patcher and
    // its worker each write the day's file through an object of their own,
    // and an end found once at the open would let one write over the lines
    // the other added since.
    if (!FFileStream.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, cOwnerOnlyFile)) {
        if (!FFailureReported)
            prReportOnStderr(QStringLiteral("cannot open %1: %2").arg(FFileStream.fileName(),
                                                                      FFileStream.errorString()));
        FFailureReported = true;
        FFileStream.close();
        return false;
    }
    fnRestrictToOwner(FFileStream.fileName());
    FFailureReported = false;
    return true;
}

bool TLog::fnAppend(const QByteArray& line)
{
    // The usual line, written at once, goes to the file from where it lies.
    if (FBuffer.isEmpty() && line.size() > FBufferSize && FFileStream.isOpen())
        return fnWriteLine(line);
    // Copied into the buffer's own room: a buffer that shared the line's
    // bytes would have to be copied again when either changes.
    FBuffer.append(QByteArrayView(line));
    if (FBuffer.size() > cMaxPendingBytes) {
        // Never start the kept text inside a character.
        qsizetype cut = FBuffer.size() - cMaxPendingBytes;
        while (cut < FBuffer.size() && (static_cast<uchar>(FBuffer.at(cut)) & 0xC0) == 0x80)
            ++cut;
        FBuffer.remove(0, cut);
    }
    return fnFlush();
}

bool TLog::fnWriteLine(const QByteArray& line)
{
    const qint64 written = FFileStream.write(line);
    if (written == line.size() && FFileStream.flush())
        return true;
    // What reached the file stays there: only the rest waits for the next
    // attempt, or a reopened file would get that part twice.
    FBuffer.append(QByteArrayView(line).sliced(std::max<qint64>(written, 0)));
    return fnWriteFailed();
}

bool TLog::fnFlush()
{
    if (FBuffer.isEmpty() || FBuffer.size() <= FBufferSize)
        return true;
    if (!FFileStream.isOpen() && !FFileName.isEmpty() && !fnOpen(FDir, FFileName))
        return false;
    const qint64 written = FFileStream.write(FBuffer);
    // What reached the file stays there: only the rest is kept for the
    // next attempt, or a reopened file would get that part twice.
    if (written > 0)
        FBuffer.remove(0, static_cast<qsizetype>(written));
    if (!FBuffer.isEmpty() || !FFileStream.flush())
        return fnWriteFailed();
    // Emptied, not freed: the next line reuses the room.
    FBuffer.resize(0);
    return true;
}

bool TLog::fnWriteFailed()
{
    if (!FFailureReported)
        prReportOnStderr(QStringLiteral("cannot write %1: %2").arg(FFileStream.fileName(), FFileStream.errorString()));
    FFailureReported = true;
    FFileStream.close();
    return false;
}

QString fnFormatLogLine(uint8_t level, const QDateTime& time, const QString& text)
{
    QString line;
    line.reserve(48 + text.size());
    line += QLatin1Char('[');
    prAppendTimeStamp(line, time);
    line += QStringLiteral("] - ");
    if (level != llNone)
        line += fnLevelPart(level);
    line += QLatin1Char('"');
    line += text;
    line += QLatin1Char('"');
    return line;
}

void prWriteLog(uint8_t level, const QString& text)
{
    const QString appDir = gAppDir.fnGet();
    const QDateTime now = fnGetCurrentDateTime();
    const QDate today = now.date();
    // Formatted before the lock: threads queue only for the file.
    thread_local TLogLineBuilder builder;
    const QByteArray& line = builder.fnBuild(level, now, text);

    std::lock_guard lock(gWriteLogMutex);
    if (gLogFolder.FFolder.isEmpty() || gLogFolder.FAppDir != appDir || gLogFolder.FDate != today) {
        const QString logDir = fnLogDir(appDir);
        prCleanOldLogs(logDir);
        gLogFolder = {appDir, logDir, today, today.toString(QStringLiteral("yyyyMMdd")), false};
    }
    const QString& logDir = gLogFolder.FFolder;
    if (!gLogFolder.FExists)
        gLogFolder.FExists = QDir().mkpath(logDir);
    QString fileName = gLogFileName.fnGet();
    if (fileName.isEmpty() || QStringView(fileName).left(8) != gLogFolder.FDateText) {
        fileName = fnFreeLogFileName(logDir, gLogFolder.FDateText);
        gLogFileName.prSet(fileName);
    }
    if (!gLog)
        gLog = std::make_unique<TLog>(logDir, fileName, 0);
    if (!gLog->fnLogLine(logDir, fileName, line))
        gLogFolder.FExists = false;
}

void prFreeLog()
{
    std::lock_guard lock(gWriteLogMutex);
    gLog.reset();
    gLogFolder = {};
}

void prCleanOldLogs(const QString& folder)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;
    static const QStringList cPrefixes{QStringLiteral("ws_"), QStringLiteral("qxdownloader_"),
                                       QStringLiteral("qxwidget_"), QStringLiteral("qxpatcher_")};
    const QString cutOff = fnCutOffDate(fnGetCurrentDateTime()).toString(QStringLiteral("yyyyMMdd"));
    for (const QString& name : dir.entryList(QDir::Files)) {
        const QString lower = name.toLower();
        if (!lower.endsWith(QStringLiteral(".log")))
            continue;
        qsizetype prefixLength = 0;
        for (const QString& prefix : cPrefixes) {
            if (lower.startsWith(prefix)) {
                prefixLength = prefix.size();
                break;
            }
        }
        const QString dateText = lower.mid(prefixLength, 8);
        if (!dateText.isEmpty() && dateText < cutOff)
            QFile::remove(dir.filePath(name));
    }
}

void prDeleteFilesByShell(const QString& folder, const QString& mask, bool includeFolders)
{
    if (!fnIsSafeDeleteFolder(folder, "prDeleteFilesByShell"))
        return;
    QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    if (includeFolders)
        filters |= QDir::Dirs;
    const QFileInfoList entries = QDir(folder).entryInfoList(fnShellNameFilters(mask), filters);
    for (const QFileInfo& entry : entries)
        fnRemoveEntry(entry);
}

void prDeleteFiles(const QString& folder, const QString& suffix)
{
    if (!fnIsSafeDeleteFolder(folder, "prDeleteFiles"))
        return;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        if (suffix == QStringLiteral("*") || file.fileName().endsWith(suffix, Qt::CaseSensitive))
            QFile::remove(file.absoluteFilePath());
    }
}

void prCleanUpdateFiles()
{
    const QString folder = gAppDir.fnGet() + QStringLiteral("_updatefiles");
    if (!fnIsSafeDeleteFolder(folder, "prCleanUpdateFiles"))
        return;
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            prDeleteFiles(entry.absoluteFilePath(), QStringLiteral("*"));
        else if (!fnIsProgramName(entry.fileName(), QStringLiteral("QXPatcher")))
            QFile::remove(entry.absoluteFilePath());
    }
}
