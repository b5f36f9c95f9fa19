#include "uLog.h"

#include <cstdio>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Platform/OwnerOnly.h"

namespace {

constexpr int cLogKeepDays = 14;
// Lines kept while the file cannot be written; past this the oldest go.
constexpr qsizetype cMaxPendingChars = 1 << 20;
const QString cLineEnd = QStringLiteral("\r\n");

// Choosing the file, creating the writer and writing happen under one lock,
// so threads that log the first line of a run (or of a day) at the same
// moment agree on one file.
std::mutex gWriteLogMutex;
std::unique_ptr<TLog> gLog;

// Listing the logs folder and creating it cost more than the line itself,
// and only the cut-off date decides what the clean-up deletes: the folder is
// cleaned when that date (or the folder) changes, and created again only
// after a line could not be written. Guarded by gWriteLogMutex.
struct TLogFolderState
{
    QString FFolder;
    QDate FCutOff;
    bool FExists = false;
};
TLogFolderState gLogFolder;

QDate fnCutOffDate(const QDateTime& now)
{
    return now.date().addDays(-cLogKeepDays);
}

QString fnLevelWord(uint8_t level)
{
    static const char* const cLevelWords[] = {"ERROR", "SUCCESS", "FAILURE", "COMPLETE", "WARNING", "NOTICE"};
    if (level >= llError && level <= llNotice)
        return QString::fromLatin1(cLevelWords[level - 1]);
    return QStringLiteral("UNKNOWN");
}

QString fnJoinPath(const QString& dir, const QString& fileName)
{
    return dir.endsWith(QLatin1Char('/')) ? dir + fileName : dir + QLatin1Char('/') + fileName;
}

QString fnLogDir()
{
    return gAppDir.fnGet() + QStringLiteral("logs");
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
    std::lock_guard lock(FCriticalSection);
    return fnAppend(sText);
}

bool TLog::Log(const QString& sDir, const QString& sFileName, const QString& sText)
{
    std::lock_guard lock(FCriticalSection);
    if (!FFileStream.isOpen() || FFileStream.fileName() != fnJoinPath(sDir, sFileName))
        fnOpen(sDir, sFileName);
    return fnAppend(sText);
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
    FFileStream.setFileName(fnJoinPath(sDir, sFileName));
    if (!FFileStream.open(QIODevice::ReadWrite, cOwnerOnlyFile) || !FFileStream.seek(FFileStream.size())) {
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

bool TLog::fnAppend(const QString& sText)
{
    FBuffer += sText + cLineEnd;
    if (FBuffer.size() > cMaxPendingChars)
        FBuffer = FBuffer.right(cMaxPendingChars);
    return fnFlush();
}

bool TLog::fnFlush()
{
    const QByteArray bytes = FBuffer.toUtf8();
    if (bytes.isEmpty() || bytes.size() <= FBufferSize)
        return true;
    if (!FFileStream.isOpen() && !FFileStream.fileName().isEmpty()) {
        const QFileInfo file(FFileStream.fileName());
        if (!fnOpen(file.absolutePath(), file.fileName()))
            return false;
    }
    if (FFileStream.write(bytes) != bytes.size() || !FFileStream.flush()) {
        if (!FFailureReported)
            prReportOnStderr(QStringLiteral("cannot write %1: %2").arg(FFileStream.fileName(),
                                                                       FFileStream.errorString()));
        FFailureReported = true;
        FFileStream.close();
        return false;
    }
    FBuffer.clear();
    return true;
}

QString fnFormatLogLine(uint8_t level, const QDateTime& time, const QString& text)
{
    QString line = QLatin1Char('[') + time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
                   + QStringLiteral("] - ");
    if (level != llNone)
        line += fnPadRight(QLatin1Char('[') + fnLevelWord(level) + QLatin1Char(']'), 12)
                + QStringLiteral(" - ");
    return line + QLatin1Char('"') + text + QLatin1Char('"');
}

void prWriteLog(uint8_t level, const QString& text)
{
    const QString logDir = fnLogDir();
    const QDateTime now = fnGetCurrentDateTime();
    const QString today = now.toString(QStringLiteral("yyyyMMdd"));

    std::lock_guard lock(gWriteLogMutex);
    const QDate cutOff = fnCutOffDate(now);
    if (gLogFolder.FFolder != logDir || gLogFolder.FCutOff != cutOff) {
        prCleanOldLogs(logDir);
        gLogFolder = {logDir, cutOff, false};
    }
    if (!gLogFolder.FExists)
        gLogFolder.FExists = QDir().mkpath(logDir);
    QString fileName = gLogFileName.fnGet();
    if (fileName.isEmpty() || fileName.left(8) != today) {
        fileName = fnFreeLogFileName(logDir, today);
        gLogFileName.prSet(fileName);
    }
    if (!gLog)
        gLog = std::make_unique<TLog>(logDir, fileName, 0);
    if (!gLog->Log(logDir, fileName, fnFormatLogLine(level, now, text)))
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
