#include "uLog.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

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
// with it, and so is the current file name: the program folder and the name
// are read again only when their versions moved, so that a line takes no
// lock of theirs. Guarded by gWriteLogMutex.
struct TLogFolderState
{
    uint64_t FAppDirVersion = 0;
    // Empty until the first line after a start or a free of the writer.
    QString FFolder;
    QDate FDate;
    QString FDateText;
    bool FExists = false;
    uint64_t FFileNameVersion = 0;
    QString FFileName;
    bool FFileNameRead = false;
};
TLogFolderState gLogFolder;

QDate fnCutOffDate(const QDateTime& now)
{
    return now.date().addDays(-cLogKeepDays);
}

// "[LEVEL]" padded to 12 and " - " in UTF-8, per level; empty for level 0,
// the last one for any unknown level.
QByteArrayView fnLevelBytes(uint8_t level)
{
    static const std::array<QByteArray, llNotice + 2> cBytes = [] {
        static const char* const cLevelWords[] = {"ERROR", "SUCCESS", "FAILURE", "COMPLETE", "WARNING", "NOTICE",
                                                  "UNKNOWN"};
        std::array<QByteArray, llNotice + 2> bytes;
        for (size_t index = llError; index < bytes.size(); ++index)
            bytes[index] = (fnPadRight(QLatin1Char('[') + QString::fromLatin1(cLevelWords[index - 1]) + QLatin1Char(']'),
                                       12)
                            + QStringLiteral(" - "))
                               .toUtf8();
        return bytes;
    }();
    return level <= llNotice ? cBytes[level] : cBytes[llNotice + 1];
}

// Writes the value in decimal, zero-padded to the width.
char* fnWriteDigits(char* out, int value, int width)
{
    for (int index = width - 1; index >= 0; --index) {
        out[index] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

char* fnCopyBytes(char* out, QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return out;
    std::memcpy(out, bytes.data(), static_cast<size_t>(bytes.size()));
    return out + bytes.size();
}

// Writes the text in UTF-8, at most three bytes for each UTF-16 unit. A
// surrogate without its partner becomes "?", as the text's own UTF-8 form,
// the one the file has always had, writes it. Runs of ASCII, most of most
// lines, go four units at a time.
char* fnWriteUtf8(char* out, QStringView text)
{
    const char16_t* in = text.utf16();
    const char16_t* const end = in + text.size();
    while (in < end) {
        const char32_t unit = *in;
        if (unit < 0x80) {
            while (end - in >= 4) {
                uint64_t units;
                std::memcpy(&units, in, sizeof units);
                if ((units & 0xFF80FF80FF80FF80ULL) != 0)
                    break;
                out[0] = static_cast<char>(in[0]);
                out[1] = static_cast<char>(in[1]);
                out[2] = static_cast<char>(in[2]);
                out[3] = static_cast<char>(in[3]);
                in += 4;
                out += 4;
            }
            for (char16_t ascii; in < end && (ascii = *in) < 0x80; ++in)
                *out++ = static_cast<char>(ascii);
            continue;
        }
        ++in;
        if (unit < 0x800) {
            out[0] = static_cast<char>(0xC0 | (unit >> 6));
            out[1] = static_cast<char>(0x80 | (unit & 0x3F));
            out += 2;
        } else if (!QChar::isSurrogate(unit)) {
            out[0] = static_cast<char>(0xE0 | (unit >> 12));
            out[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out[2] = static_cast<char>(0x80 | (unit & 0x3F));
            out += 3;
        } else if (QChar::isHighSurrogate(unit) && in < end && QChar::isLowSurrogate(*in)) {
            const char32_t codePoint = QChar::surrogateToUcs4(static_cast<char16_t>(unit), *in++);
            out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
            out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
            out += 4;
        } else {
            *out++ = '?';
        }
    }
    return out;
}

// Builds log lines as the file gets them: "[yyyy-mm-dd hh:nn:ss.zzz] - ",
// the level part, the text in double quotes, all in UTF-8, and CR LF. Lines
// come many to a second: the room is kept from one line to the next, and the
// stamp up to the second stays at its start, so that a line of the same
// second writes only its milliseconds and what follows.
class TLogLineFormatter
{
public:
    // The line; valid until the next call.
    QByteArrayView fnFormat(uint8_t level, const QDateTime& time, QStringView text);

private:
    // Writes the stamp and " - " into the room and hands back where the
    // level part goes.
    char* fnWriteStamp(const QDateTime& time);

    // "[yyyy-mm-dd hh:nn:ss." and the room's length before the milliseconds.
    static constexpr qsizetype cSecondStampSize = 21;
    qint64 FJulianDay = 0;
    // -1: no stamp is kept at the room's start.
    int FSecondOfDay = -1;
    QByteArray FRoom;
};

char* TLogLineFormatter::fnWriteStamp(const QDateTime& time)
{
    char* out = FRoom.data();
    if (!time.isValid()) {
        FSecondOfDay = -1;
        return fnCopyBytes(out, "[] - ");
    }
    const QDate date = time.date();
    const QTime clock = time.time();
    const int secondOfDay = clock.msecsSinceStartOfDay() / 1000;
    if (FSecondOfDay != secondOfDay || FJulianDay != date.toJulianDay()) {
        *out = '[';
        char* at = fnWriteDigits(out + 1, date.year(), 4);
        *at++ = '-';
        at = fnWriteDigits(at, date.month(), 2);
        *at++ = '-';
        at = fnWriteDigits(at, date.day(), 2);
        *at++ = ' ';
        at = fnWriteDigits(at, clock.hour(), 2);
        *at++ = ':';
        at = fnWriteDigits(at, clock.minute(), 2);
        *at++ = ':';
        at = fnWriteDigits(at, clock.second(), 2);
        *at = '.';
        FJulianDay = date.toJulianDay();
        FSecondOfDay = secondOfDay;
    }
    char* at = fnWriteDigits(out + cSecondStampSize, clock.msec(), 3);
    return fnCopyBytes(at, "] - ");
}

QByteArrayView TLogLineFormatter::fnFormat(uint8_t level, const QDateTime& time, QStringView text)
{
    const QByteArrayView levelBytes = fnLevelBytes(level);
    // Room for the longest form: three bytes for each UTF-16 unit of the
    // text. Grown only, and kept: a resize to the line's own length would
    // cost as much as writing the stamp.
    const qsizetype longest = cSecondStampSize + 7 + levelBytes.size() + 1 + 3 * text.size() + 3;
    if (FRoom.size() < longest)
        FRoom.resize(longest);
    char* out = fnWriteStamp(time);
    out = fnCopyBytes(out, levelBytes);
    *out++ = '"';
    out = fnWriteUtf8(out, text);
    out = fnCopyBytes(out, "\"\r\n");
    return QByteArrayView(FRoom.constData(), out - FRoom.constData());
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

// Writes what the file takes of the bytes and gives how many it took. A
// write that the disk fills in its middle ends short and says nothing; the
// write of the rest is the one that fails, and the file's error is then its
// reason.
qint64 fnWriteOut(QFile& file, QByteArrayView bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.data() + done, bytes.size() - done);
        if (written <= 0)
            break;
        done += written;
    }
    return done;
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

bool TLog::fnLogLine(const QString& sDir, const QString& sFileName, QByteArrayView line)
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
    // A file that opens is not yet one that takes lines: on a full disk the
    // open succeeds and every write fails, so only a write ends the report.
    return true;
}

bool TLog::fnAppend(QByteArrayView line)
{
    // The usual line, written at once, goes to the file from where it lies.
    if (FBuffer.isEmpty() && line.size() > FBufferSize && FFileStream.isOpen())
        return fnWriteLine(line);
    // Copied into the buffer's own room: a buffer that shared the line's
    // bytes would have to be copied again when either changes.
    FBuffer.append(line);
    if (FBuffer.size() > cMaxPendingBytes) {
        // Never start the kept text inside a character.
        qsizetype cut = FBuffer.size() - cMaxPendingBytes;
        while (cut < FBuffer.size() && (static_cast<uchar>(FBuffer.at(cut)) & 0xC0) == 0x80)
            ++cut;
        FBuffer.remove(0, cut);
    }
    return fnFlush();
}

bool TLog::fnWriteLine(QByteArrayView line)
{
    const qint64 written = fnWriteOut(FFileStream, line);
    if (written == line.size() && FFileStream.flush())
        return fnWriteSucceeded();
    // What reached the file stays there: only the rest waits for the next
    // attempt, or a reopened file would get that part twice.
    FBuffer.append(line.sliced(written));
    return fnWriteFailed();
}

bool TLog::fnFlush()
{
    if (FBuffer.isEmpty() || FBuffer.size() <= FBufferSize)
        return true;
    if (!FFileStream.isOpen() && !FFileName.isEmpty() && !fnOpen(FDir, FFileName))
        return false;
    const qint64 written = fnWriteOut(FFileStream, FBuffer);
    // What reached the file stays there: only the rest is kept for the
    // next attempt, or a reopened file would get that part twice.
    FBuffer.remove(0, static_cast<qsizetype>(written));
    if (!FBuffer.isEmpty() || !FFileStream.flush())
        return fnWriteFailed();
    // Emptied, not freed: the next line reuses the room.
    FBuffer.resize(0);
    return fnWriteSucceeded();
}

bool TLog::fnWriteSucceeded()
{
    if (FFailureReported)
        prReportOnStderr(QStringLiteral("can write %1 again").arg(FFileStream.fileName()));
    FFailureReported = false;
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
    TLogLineFormatter formatter;
    return QString::fromUtf8(formatter.fnFormat(level, time, text).chopped(2));
}

namespace {

// Cleans the logs folder of the program folder read now, and begins the day.
void prBeginLogFolder(uint64_t appDirVersion, const QDate& today)
{
    const QString logDir = fnLogDir(gAppDir.fnGet());
    prCleanOldLogs(logDir);
    gLogFolder = {appDirVersion, logDir, today, today.toString(QStringLiteral("yyyyMMdd")), false, 0, {}, false};
}

// Takes the current file name, or the first free name of the day when the
// current one is empty or of another day.
void prChooseLogFile(uint64_t fileNameVersion)
{
    gLogFolder.FFileName = gLogFileName.fnGet();
    gLogFolder.FFileNameRead = true;
    if (!gLogFolder.FFileName.isEmpty() && QStringView(gLogFolder.FFileName).left(8) == gLogFolder.FDateText) {
        gLogFolder.FFileNameVersion = fileNameVersion;
        return;
    }
    gLogFolder.FFileName = fnFreeLogFileName(gLogFolder.FFolder, gLogFolder.FDateText);
    // This set moves the version on; the version stays behind, so that the
    // next line reads the name once more rather than trusting a version that
    // another thread's set may have moved as well.
    gLogFileName.prSet(gLogFolder.FFileName);
}

} // namespace

void prWriteLog(uint8_t level, const QString& text)
{
    const QDateTime now = fnGetCurrentDateTime();
    // Formatted before the lock: threads queue only for the file.
    thread_local TLogLineFormatter formatter;
    const QByteArrayView line = formatter.fnFormat(level, now, text);
    const QDate today = now.date();

    std::lock_guard lock(gWriteLogMutex);
    const uint64_t appDirVersion = gAppDir.fnVersion();
    if (gLogFolder.FFolder.isEmpty() || gLogFolder.FAppDirVersion != appDirVersion || gLogFolder.FDate != today)
        prBeginLogFolder(appDirVersion, today);
    if (!gLogFolder.FExists)
        gLogFolder.FExists = QDir().mkpath(gLogFolder.FFolder);
    const uint64_t fileNameVersion = gLogFileName.fnVersion();
    if (!gLogFolder.FFileNameRead || gLogFolder.FFileNameVersion != fileNameVersion)
        prChooseLogFile(fileNameVersion);
    if (!gLog)
        gLog = std::make_unique<TLog>(gLogFolder.FFolder, gLogFolder.FFileName, 0);
    if (!gLog->fnLogLine(gLogFolder.FFolder, gLogFolder.FFileName, line))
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
