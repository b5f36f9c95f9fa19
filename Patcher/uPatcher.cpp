#include "Patcher/uPatcher.h"

#include <memory>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStringDecoder>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uPatcherLink.h"
#include "Agent/Common/uRegistry.h"
#include "Agent/Common/uUpdatePaths.h"
#include "Agent/Common/uVersionIni.h"
#include "Patcher/uPatchJournal.h"
#include "Patcher/uPatchRecovery.h"
#include "Platform/Codepage949.h"
#include "Platform/CopyData.h"
#include "Platform/IniFile.h"
#include "Platform/DurableFile.h"
#include "Platform/NamedMutex.h"
#include "Platform/Process.h"
#include "Platform/RuntimeFolder.h"

TGlobalText gCallerWnd;
TGlobalText gUserID;
TGlobalText gUserPW;
TGlobalText gRestartExeName;
TGlobalText gMutexSuffix;

namespace {

const QString cPatcherName = QStringLiteral("QXPatcher");
const QString cAgentName = QStringLiteral("QXAgent");
constexpr int cMutexWaitMs = 200;
const QString cNoLockFolderText = QStringLiteral("잠금 파일을 둘 폴더를 쓸 수 없어 업데이트를 적용하지 않습니다");
constexpr int cCallerWaitMs = 15000;
constexpr int cAfterKillWaitMs = 3000;
constexpr int cTermGraceMs = 2000;
// Below zero: no limit; only a test build of the program sets one.
int gCallerWaitLimitMs = -1;

std::unique_ptr<TLog> gPatcherLog;

QString fnUpdateFolder()
{
    return gAppDir.fnGet() + cUpdateFolderName + QLatin1Char('/');
}

int fnCallerWaitMs(int defaultMs)
{
    return gCallerWaitLimitMs >= 0 && gCallerWaitLimitMs < defaultMs ? gCallerWaitLimitMs : defaultMs;
}

// The program to restart: a plain name in the program folder, ".exe" dropped.
QString fnRestartName()
{
    const QString name = fnLocalFileName(gRestartExeName.fnGet());
    return fnIsPlainFileName(name) ? name : cAgentName;
}

QString fnLabel(const QString& exeName)
{
    if (fnProgramNameMatches(exeName, cAgentName))
        return QStringLiteral("Agent");
    if (fnProgramNameMatches(exeName, QStringLiteral("QXMTChecker")))
        return QStringLiteral("Checker");
    if (fnProgramNameMatches(exeName, QStringLiteral("QXDownloader")))
        return QStringLiteral("Downloader");
    return QString();
}

// The lines of the move list: UTF-8 (with or without a byte-order mark),
// else code page 949.
QStringList fnReadListLines(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = fnFromCp949(bytes);
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines.append(line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line);
    return lines;
}

// The steps of the list in descending line order, the patcher's own line
// left out (its version values still count); false when a line leaves its
// folder, two lines share a target, or the list cannot be read.
bool fnPlanSteps(QList<TPatchStep>& steps, QStringList& versionSections, QString& error)
{
    const QString appDir = gAppDir.fnGet();
    const QString updateFolder = fnUpdateFolder();
    QStringList lines = fnReadListLines(updateFolder + cUpdateFileListName);
    std::sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) { return a > b; });
    QSet<QString> targets;
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        QString source;
        QString target;
        if (equals <= 0 || !fnJoinInside(appDir, line.left(equals), source) ||
            !fnJoinInside(appDir, line.mid(equals + 1), target) || !source.startsWith(updateFolder) ||
            !fnJoinInside(updateFolder, fnRelativeTo(updateFolder, source), source)) {
            error = QStringLiteral("refused line: %1").arg(line);
            return false;
        }
        const QString name = QFileInfo(target).fileName();
        if (targets.contains(target) || fnIsReservedUpdateTarget(appDir, target)) {
            error = QStringLiteral("refused target: %1").arg(line);
            return false;
        }
        targets.insert(target);
        if (fnProgramNameMatches(name, cPatcherName)) {
            versionSections.append(fnVersionSection(name));
            continue;
        }
        if (!QFileInfo(source).isFile() || QFileInfo(source).isSymLink())
            continue;
        TPatchStep step;
        step.FSource = fnRelativeTo(appDir, source);
        step.FTarget = fnRelativeTo(appDir, target);
        step.FOld = fnFileIdentity(target);
        step.FNew = fnFileIdentity(source);
        steps.append(step);
        versionSections.append(fnVersionSection(name));
    }
    return true;
}

// The program folder's version file as it will be after the update, written
// beside it; its step replaces the file like any other.
bool fnPlanVersionStep(const QString& userId, const QStringList& sections, TPatchStep& step, QString& error)
{
    const QString appDir = gAppDir.fnGet();
    const QString current = appDir + cVersionFileName;
    const QString next = current + QStringLiteral(".new");
    QFile::remove(next);
    if (QFileInfo::exists(current) && !QFile::copy(current, next)) {
        error = QStringLiteral("cannot copy %1").arg(current);
        return false;
    }
    const TIniFile update = TIniFile::fnLoad(fnUpdateFolder() + cVersionFileName).value_or(TIniFile());
    QList<TVersionValue> values;
    if (!userId.isEmpty())
        values.append({cVersionUpdateSection, cVersionIdKey, userId});
    for (const QString& section : sections)
        for (const QString& key : {cVersionFileVerKey, cVersionFileDateKey})
            values.append({section, key, update.fnReadString(section, key, QString())});
    values.append({cVersionUpdateSection, cVersionProductKey,
                   update.fnReadString(cVersionUpdateSection, cVersionProductKey, QString())});
    if (!fnWriteVersionValues(next, values, error) || !fnFlushFile(next))
        return false;
    step.FSource = fnRelativeTo(appDir, next);
    step.FTarget = cVersionFileName;
    step.FOld = fnFileIdentity(current);
    step.FNew = fnFileIdentity(next);
    return true;
}

bool fnRecover()
{
    return fnRecoverPatchJournal(gAppDir.fnGet(), prWritePatcherLog);
}

void prWriteRuntimeFolderNote(const QString& text)
{
    prWritePatcherLog(llWarning, text);
}

// The program folder: the patcher runs in the update folder below it.
QString fnProgramFolderOf(const QString& patcherPath)
{
    QDir folder = QFileInfo(patcherPath).absoluteDir();
    folder.cdUp();
    return folder.absolutePath() + QLatin1Char('/');
}

// The installation's own agent program as its processes run it.
QString fnAgentProgram()
{
    return gAppDir.fnGet() + fnRestartName();
}

// Waits for the process until the deadline and, when it is still running
// then and is the installation's own agent, ends it; false while it runs.
bool fnWaitOrEnd(const TProcessEntry& process, const QString& label, const QDeadlineTimer& deadline)
{
    if (!fnWaitProcessEnd(process.FPid, int(deadline.remainingTime()))) {
        prWritePatcherLog(llNone, QStringLiteral("%1 shutdown waiting timeout!").arg(label));
        // Only our own program is ended: another one holding the link is
        // left alone.
        const bool ours = fnProgramNameMatches(process.FExecutable, fnAgentProgram());
        if (ours && fnEndProcess(process, cTermGraceMs))
            fnWaitProcessEnd(process.FPid, fnCallerWaitMs(cAfterKillWaitMs));
        else
            prWritePatcherLog(llFailure, QStringLiteral("Failed to kill %1 process.").arg(label.toLower()));
    }
    if (!fnWaitProcessEnd(process.FPid, 0)) {
        prWritePatcherLog(llFailure, QStringLiteral("%1 did not shutdown!").arg(label));
        return false;
    }
    return true;
}

}  // namespace

void prSetCallerWaitLimit(int limitMs)
{
    gCallerWaitLimitMs = limitMs;
}

void prWritePatcherLog(uint8_t level, const QString& text)
{
    const QString folder = gAppDir.fnGet() + QStringLiteral("logs");
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QLatin1Char('_') +
                         QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
    if (!gPatcherLog)
        gPatcherLog = std::make_unique<TLog>(folder, name, 0);
    gPatcherLog->Log(folder, name, fnFormatLogLine(level, QDateTime::currentDateTime(), text));
}

void prDeleteFolderFiles(const QString& folder, const QString& mask)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) {
            prDeleteFolderFiles(entry.absoluteFilePath(), mask);
            QDir().rmdir(entry.absoluteFilePath());
        } else if (mask == QLatin1String("*") || entry.fileName().endsWith(mask)) {
            QFile::remove(entry.absoluteFilePath());
        }
    }
}

QString fnGetProcessExeName(qint64 processId)
{
    return QFileInfo(fnProcessExecutable(processId)).fileName();
}

bool fnInitPatcher(const QStringList& arguments, const QString& patcherPath)
{
    gAppDir.prSet(fnProgramFolderOf(patcherPath));
    gCallerWnd.prSet(arguments.value(paWindow));
    if (arguments.size() > paExeName) {
        gRestartExeName.prSet(arguments[paExeName]);
        gMutexSuffix.prSet(arguments[paExeName].toUpper().replace(QLatin1Char('.'), QLatin1Char('_')));
    }
    QString error;
    if (!fnLoadCodecPassword(gAppDir.fnGet() + QLatin1String(cCodecKeyFileName), error))
        prWritePatcherLog(llFailure, error);
    QString sealed;
    if (!fnReadHandedCredentials(arguments.value(paCredentials), sealed, error)) {
        prWritePatcherLog(llFailure, QStringLiteral("로그인 정보를 읽을 수 없습니다. (%1)").arg(error));
        return true;
    }
    QStringList fields;
    int first = 0;
    if (arguments.size() > paExeName) {
        fields = fnDecryptCredentials(sealed, fnGetMacAddress().remove(QLatin1Char(':')));
    } else {
        fields = fnDecryptStringDefault(sealed).split(cCredentialSeparator);
        first = 1;
    }
    gUserID.prSet(fields.value(first));
    gUserPW.prSet(fields.value(first + 1));
    return true;
}

bool fnWaitCallerExit()
{
    const QString link = gCallerWnd.fnGet();
    const qint64 pid = link.isEmpty() || link == QLatin1String("0") ? 0 : fnCopyDataLinkOwner(link);
    const QDeadlineTimer deadline(fnCallerWaitMs(cCallerWaitMs));
    QString label = QStringLiteral("Agent");
    if (pid > 0) {
        const QString executable = fnProcessExecutable(pid);
        const QString exeName = QFileInfo(executable).fileName();
        prWritePatcherLog(llNone, QStringLiteral("sExeFile = %1").arg(exeName));
        label = fnLabel(exeName);
        if (!fnWaitOrEnd(TProcessEntry{pid, executable}, label, deadline))
            return false;
    }
    // No link found is no proof of an ended agent: one started with another
    // lock folder, or by a build that kept its link elsewhere, still runs
    // the files about to be replaced.
    for (const TProcessEntry& agent : fnFindProcesses(fnAgentProgram(), gAppDir.fnGet())) {
        prWritePatcherLog(llNone, QStringLiteral("sExeFile = %1").arg(QFileInfo(agent.FExecutable).fileName()));
        if (!fnWaitOrEnd(agent, QStringLiteral("Agent"), deadline))
            return false;
    }
    prWritePatcherLog(llSuccess, QStringLiteral("%1 has terminated.").arg(label.isEmpty() ? QStringLiteral("Agent") : label));
    return true;
}

bool fnApplyUpdateFiles(const QString& userId)
{
    const QString appDir = gAppDir.fnGet();
    if (!QFileInfo::exists(fnUpdateFolder() + cUpdateFileListName))
        return false;
    // A journal that could not be recovered is the only record of what the
    // files were before; a new one written over it would lose that record.
    if (QFileInfo::exists(appDir + cPatchJournalName)) {
        prWritePatcherLog(llError, cUpdateJournalLeftText);
        return false;
    }
    QList<TPatchStep> steps;
    QStringList sections;
    QString error;
    TPatchStep versionStep;
    if (!fnPlanSteps(steps, sections, error) || !fnPlanVersionStep(userId, sections, versionStep, error)) {
        prWritePatcherLog(llError, QStringLiteral("%1, %2").arg(QStringLiteral("파일을 업데이트 하는 중에 오류가 발생했습니다"), error));
        QFile::remove(appDir + cVersionFileName + QStringLiteral(".new"));
        return false;
    }
    steps.append(versionStep);
    if (!fnWritePatchJournal(appDir, steps, error)) {
        prWritePatcherLog(llError, QStringLiteral("%1, %2").arg(QStringLiteral("파일을 업데이트 하는 중에 오류가 발생했습니다"), error));
        return false;
    }
    for (const TPatchStep& step : steps) {
        const QString source = appDir + step.FSource;
        const QString target = appDir + step.FTarget;
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!fnApplyPatchStep(appDir, step, error)) {
            prWritePatcherLog(llFailure, QStringLiteral("파일 이동 실패 %1 -> %2)").arg(source, target));
            prWritePatcherLog(llFailure, error);
            return false;
        }
        if (step.FOld.fnIsSet())
            prWritePatcherLog(llSuccess, QStringLiteral("이전 파일 파일명 변경 성공  %1 -> %2)").arg(target, fnBackupPath(target)));
        prWritePatcherLog(llSuccess, QStringLiteral("파일 이동 성공 (%1 -> %2)").arg(source, target));
    }
    if (!fnCommitPatchJournal(appDir, steps, error)) {
        prWritePatcherLog(llError, error);
        return false;
    }
    return true;
}

bool fnRunUpdateWorker(const QString& patcherPath)
{
    QProcess worker;
    worker.setProgram(patcherPath);
    worker.setArguments({cPatcherWorkerWord, gAppDir.fnGet()});
    worker.setProcessChannelMode(QProcess::ForwardedChannels);
    prStartWithOwnStreamsOnly(worker);
    worker.start();
    if (!worker.waitForStarted(-1)) {
        prWritePatcherLog(llError, QStringLiteral("worker: %1").arg(worker.errorString()));
        return false;
    }
    // The user id goes to the worker on its input, never on a command line.
    worker.write(gUserID.fnGet().toUtf8());
    worker.closeWriteChannel();
    worker.waitForFinished(-1);
    const bool done = worker.exitStatus() == QProcess::NormalExit && worker.exitCode() == 0;
    if (!done)
        prWritePatcherLog(llFailure, QStringLiteral("worker ended: status %1, code %2").arg(worker.exitStatus()).arg(worker.exitCode()));
    fnRecover();
    return done;
}

void prClearUpdateFolder()
{
    const QFileInfoList entries = QDir(fnUpdateFolder())
                                      .entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System |
                                                     QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) {
            prDeleteFolderFiles(entry.absoluteFilePath(), QStringLiteral("*"));
            QDir().rmdir(entry.absoluteFilePath());
        } else if (!fnProgramNameMatches(entry.fileName(), cPatcherName)) {
            QFile::remove(entry.absoluteFilePath());
        }
    }
}

void prRestartProgram()
{
    const QString program = gAppDir.fnGet() + fnRestartName();
    const QString sealed =
        fnEncryptStringDefault(QStringList{gUserID.fnGet(), gUserPW.fnGet()}.join(cCredentialSeparator));
    const TStartResult started =
        fnStartWithCredentials(program, {QStringLiteral("0"), cRerunWord}, aaCredentials - 1, sealed);
    if (started.fnStarted())
        prWritePatcherLog(llNone, QStringLiteral("%1 RERUN (pid %2)").arg(program).arg(started.FPid));
    else
        prWritePatcherLog(llFailure, QStringLiteral("%1 RERUN: %2").arg(program, started.FError));
}

int fnRunPatcher(const QStringList& arguments, const QString& patcherPath)
{
    if (!fnProgramNameMatches(patcherPath, cPatcherName) || arguments.size() < 3)
        return 0;
    if (arguments[1] == cPatcherWorkerWord) {
        if (!QDir(arguments[2]).exists())
            return 1;
        gAppDir.prSet(QDir(arguments[2]).absolutePath() + QLatin1Char('/'));
        prSetRuntimeInstallation(gAppDir.fnGet());
        prSetRuntimeFolderLog(prWriteRuntimeFolderNote);
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly))
            return 1;
        const QString userId = QString::fromUtf8(input.readAll());
        return fnApplyUpdateFiles(userId) ? 0 : 1;
    }
    // The installation's locks and links are the agent's: the patcher names
    // its program folder, not its own.
    prSetRuntimeInstallation(fnProgramFolderOf(patcherPath));
    TNamedMutex mutex(fnPatcherMutexName(arguments));
    QString lockError;
    if (!mutex.fnWaitFor(cMutexWaitMs, &lockError) && lockError.isEmpty())
        return 0;
    fnInitPatcher(arguments, patcherPath);
    prWritePatcherLog(llNone, QStringLiteral("QXPatcher %1").arg(fnOwnFileVersion()));
    // The mutex was taken before the log existed.
    prSetRuntimeFolderLog(prWriteRuntimeFolderNote);
    if (!mutex.fnHeld()) {
        // Without the lock folder neither another patcher nor the running
        // agent can be seen: nothing is applied, and the agent is started
        // again (it says itself when it cannot run).
        prWritePatcherLog(llError, QStringLiteral("%1: %2").arg(cNoLockFolderText, lockError));
        prRestartProgram();
        gPatcherLog.reset();
        return 0;
    }
    // A run that ended half-way is undone before anything else.
    const bool recovered = fnRecover();
    if (fnWaitCallerExit()) {
        if (recovered)
            fnRunUpdateWorker(patcherPath);
        else
            prWritePatcherLog(llError, cUpdateJournalLeftText);
    }
    prClearUpdateFolder();
    prRestartProgram();
    gPatcherLog.reset();
    return 0;
}
