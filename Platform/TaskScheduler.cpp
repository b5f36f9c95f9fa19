/*
 * Keeps a scheduler of folders and tasks in systemd user units. A folder is a <name>.target file
 * in the user unit directory. A task of the current folder, chosen with SetPath, is a
 * <folder>-<task>.service file; its [Unit] section stores the task's fields as X- keys, which
 * systemd ignores and GetTask reads back. The logon trigger is a separate autostart entry that
 * starts the unit. Every change edits files first and then asks the user manager to reload;
 * failures leave their reason in FErrMsg through fnFail.
 */
#include "TaskScheduler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimeZone>

#include "Platform/Autostart.h"
#include "Platform/DurableFile.h"
#include "Platform/Process.h"

namespace {

const QString cSessionTarget = QStringLiteral("graphical-session.target");
constexpr int cSystemctlTimeoutMs = 10000;

bool fnIsUnitNamePart(const QString& text)
{
    // Allows only letters, digits, _, . and :. Because '-' is excluded, a unit name
    // <folder>-<task> built from checked names has a single dash, and a name cannot hold a path
    // separator or a blank.
    static const QRegularExpression cAllowed(QStringLiteral("^[A-Za-z0-9_.:]+$"));
    return cAllowed.match(text).hasMatch();
}

QString fnDefaultUnitDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/systemd/user");
}

// True when the folder exists or could be made: its nearest existing
// ancestor is a folder we may write to.
bool fnCanHoldFiles(const QString& folder)
{
    QFileInfo info(folder);
    // Climbs to the first existing ancestor. Reaching a path that is its own parent without
    // finding one gives false.
    while (!info.exists()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            return false;
        info.setFile(parent);
    }
    return info.isDir() && info.isWritable();
}

// systemd's quoting of one word of ExecStart; "%" and "$" would otherwise
// expand as specifiers and variables.
QString fnQuoteWord(const QString& word)
{
    QString escaped = word;
    // Backslashes are doubled first, so the backslashes added later for quotes are not doubled
    // again. Example: a$b becomes "a$$b" with the surrounding quotes.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""))
        .replace(QLatin1Char('%'), QStringLiteral("%%"))
        .replace(QLatin1Char('$'), QStringLiteral("$$"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// The logon entry's command: hand the display of the new session to the
// service manager, whose environment many desktops leave without it, then
// start the unit, and the program itself (given as the shell's $0 and
// arguments, so no path is ever parsed as shell text) when that fails.
QStringList fnLogonCommand(const QString& unit, const QStringList& program)
{
    const QString script = QStringLiteral(
        "systemctl --user import-environment DISPLAY WAYLAND_DISPLAY XAUTHORITY XDG_CURRENT_DESKTOP "
        "XDG_SESSION_TYPE 2>/dev/null; systemctl --user start %1 || exec \"$0\" \"$@\"").arg(unit);
    // sh -c takes the first word after the script as $0 and the rest as $@, so program[0] runs
    // with its own arguments through exec.
    return QStringList { QStringLiteral("/bin/sh"), QStringLiteral("-c"), script } + program;
}

// Earlier registrations enabled the task unit in the session target; that
// link would start the unit a second way.
void prRemoveWantsLink(const QString& unitDir, const QString& unit)
{
    // The link lies in graphical-session.target.wants inside the unit folder and carries the
    // unit's name.
    const QString wantsDir = unitDir + QLatin1Char('/') + cSessionTarget + QStringLiteral(".wants");
    QFile::remove(wantsDir + QLatin1Char('/') + unit);
    QDir().rmdir(wantsDir); // only when nothing else is left in it
}

// Unit values are single lines.
QString fnOneLine(const QString& text)
{
    QString line = text;
    // A line break would end the value and start a line read as a new key, so both CR and LF
    // become spaces.
    return line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
}

QMap<QString, QString> fnReadUnitKeys(const QString& path)
{
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    while (!file.atEnd()) {
        // Lines are trimmed, and comments and section headers are skipped. Keys from all sections
        // go into one map, and a repeated key keeps its last value. Example: Description=Nightly
        // copy maps Description to Nightly copy.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && !line.startsWith(QLatin1Char('#')) && !line.startsWith(QLatin1Char('[')))
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1));
    }
    return keys;
}

bool fnWriteUnit(const QString& path, const QString& text)
{
    // The folder is made first; if that fails, the failure shows up as a failed write.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return static_cast<bool>(fnWriteWholeFile(path, text.toUtf8()));
}

// Takes the next run of digits after `from`; 0 when there is none.
int fnNextNumber(const QString& text, qsizetype& from)
{
    // Example: starting at 0 in ab12:7 returns 12 and leaves from at 4; the next call returns 7.
    while (from < text.size() && !text.at(from).isDigit())
        ++from;
    const qsizetype start = from;
    while (from < text.size() && text.at(from).isDigit())
        ++from;
    return text.mid(start, from - start).toInt();
}

QString fnBool(bool value)
{
    // Spelled the way GetTask compares them.
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

uint32_t TWinTaskScheduler::fnCreateWinTaskScheduler(std::unique_ptr<TWinTaskScheduler>& scheduler)
{
    // Cleared first, so on failure the caller holds no scheduler.
    scheduler.reset();
    const QString unitDir = fnDefaultUnitDir();
    // A unit folder that cannot be made is reported as cErrServiceNotRunning; 0 means success.
    if (!fnCanHoldFiles(unitDir))
        return cErrServiceNotRunning;
    scheduler.reset(new TWinTaskScheduler(unitDir));
    return 0;
}

TWinTaskScheduler::TWinTaskScheduler(const QString& unitDir)
    : FUnitDir(unitDir)
{
}

void TWinTaskScheduler::SetPath(const QString& path)
{
    // An empty path means the root, whose folder name is empty, so Tasks lists nothing and
    // RegisterTask fails.
    FFolder = path.isEmpty() ? QStringLiteral("\\") : path;
}

QString TWinTaskScheduler::fnFolderName() const
{
    // Drops the first character, the leading backslash: \Agent gives Agent.
    return FFolder.mid(1);
}

QString TWinTaskScheduler::fnUnitPath(const QString& unitName) const
{
    return FUnitDir + QLatin1Char('/') + unitName;
}

QString TWinTaskScheduler::fnTaskBaseName(const QString& task) const
{
    // Example: folder Agent and task Run give Agent-Run, the autostart entry name, and
    // Agent-Run.service, the unit.
    return fnFolderName() + QLatin1Char('-') + task;
}

QString TWinTaskScheduler::fnTaskUnitName(const QString& task) const
{
    return fnTaskBaseName(task) + QStringLiteral(".service");
}

bool TWinTaskScheduler::fnFail(const QString& message)
{
    FErrMsg = message;
    return false;
}

// Where no user manager runs this fails, and the manager that starts with
// the next session reads the units afresh anyway.
void TWinTaskScheduler::prReloadManager() const
{
    QProcess systemctl;
    prStartWithOwnStreamsOnly(systemctl);
    systemctl.start(QStringLiteral("systemctl"), { QStringLiteral("--user"), QStringLiteral("daemon-reload") });
    systemctl.waitForFinished(cSystemctlTimeoutMs);
}

QStringList TWinTaskScheduler::Folders() const
{
    // Every .target file except the session target counts as a folder, sorted by name.
    QStringList folders = QDir(FUnitDir).entryList({ QStringLiteral("*.target") }, QDir::Files, QDir::Name);
    folders.removeAll(cSessionTarget);
    for (QString& folder : folders)
        folder.chop(QStringLiteral(".target").size());
    return folders;
}

int TWinTaskScheduler::IndexOfFolder(const QString& name) const
{
    const QStringList folders = Folders();
    // The match ignores case, so callers take the listed spelling for file paths.
    for (int i = 0; i < folders.size(); ++i)
        if (folders.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TWinTaskScheduler::CreateFolder(const QString& name)
{
    FErrMsg.clear();
    if (!fnIsUnitNamePart(name)) {
        fnFail(QStringLiteral("invalid folder name"));
        return -1;
    }
    // An existing target of the same name is overwritten. The result is the folder's index in
    // Folders, or -1 with FErrMsg set.
    const QString text = QStringLiteral("[Unit]\nDescription=%1 scheduled tasks\n").arg(name);
    if (!fnWriteUnit(fnUnitPath(name + QStringLiteral(".target")), text)) {
        fnFail(QStringLiteral("cannot write the folder unit"));
        return -1;
    }
    return IndexOfFolder(name);
}

bool TWinTaskScheduler::DeleteFolder(const QString& name)
{
    FErrMsg.clear();
    const int index = IndexOfFolder(name);
    if (index < 0)
        return fnFail(QStringLiteral("no such folder"));
    const QString folder = Folders().at(index);
    // A folder that still holds any <folder>-*.service file is kept.
    if (!QDir(FUnitDir).entryList({ folder + QStringLiteral("-*.service") }, QDir::Files).isEmpty())
        return fnFail(QStringLiteral("the folder holds tasks"));
    if (!QFile::remove(fnUnitPath(folder + QStringLiteral(".target"))))
        return fnFail(QStringLiteral("cannot delete the folder unit"));
    prReloadManager();
    return true;
}

QStringList TWinTaskScheduler::Tasks() const
{
    if (fnFolderName().isEmpty())
        return {};
    const QString prefix = fnFolderName() + QLatin1Char('-');
    QStringList tasks
        = QDir(FUnitDir).entryList({ prefix + QStringLiteral("*.service") }, QDir::Files, QDir::Name);
    for (QString& task : tasks)
        task = task.mid(prefix.size()).chopped(QStringLiteral(".service").size());
    return tasks;
}

int TWinTaskScheduler::IndexOfTask(const QString& name) const
{
    const QStringList tasks = Tasks();
    for (int i = 0; i < tasks.size(); ++i)
        if (tasks.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TWinTaskScheduler::DeleteTask(const QString& name)
{
    FErrMsg.clear();
    const int index = IndexOfTask(name);
    if (index < 0)
        return fnFail(QStringLiteral("no such task"));
    const QString task = Tasks().at(index);
    const QString unit = fnTaskUnitName(task);
    // The wants link and the logon entry are removed before the unit file; if removing the entry
    // fails, the unit file stays and false is returned.
    prRemoveWantsLink(FUnitDir, unit);
    if (!fnDeleteAutostartEntry(fnTaskBaseName(task)))
        return fnFail(QStringLiteral("cannot delete the task's logon entry"));
    if (!QFile::remove(fnUnitPath(unit)))
        return fnFail(QStringLiteral("cannot delete the task unit"));
    prReloadManager();
    return true;
}

TWinTask TWinTaskScheduler::NewTask() const
{
    return TWinTask();
}

std::optional<TWinTask> TWinTaskScheduler::GetTask(const QString& name) const
{
    const int index = IndexOfTask(name);
    if (index < 0)
        return std::nullopt;
    const QString taskName = Tasks().at(index);
    // Keys missing from the file give defaults: Priority 5, AllowHardTerminate true, the other
    // flags false, a duration of 0 and null dates.
    const auto keys = fnReadUnitKeys(fnUnitPath(fnTaskUnitName(taskName)));
    TWinTask task;
    task.Description = keys.value(QStringLiteral("Description"));
    task.Date = fnTaskTextToDateTime(keys.value(QStringLiteral("X-RegistrationDate")));
    task.LogonType = static_cast<TLogonType>(keys.value(QStringLiteral("X-LogonType")).toInt());
    task.GroupId = keys.value(QStringLiteral("X-GroupId"));
    task.HighestRunLevel = keys.value(QStringLiteral("X-HighestRunLevel")) == QStringLiteral("true");
    task.Priority = keys.value(QStringLiteral("X-Priority"), QStringLiteral("5")).toInt();
    task.DisallowOnBatteries = keys.value(QStringLiteral("X-DisallowOnBatteries")) == QStringLiteral("true");
    task.AllowHardTerminate = keys.value(QStringLiteral("X-AllowHardTerminate")) != QStringLiteral("false");
    task.ExecutionTimeLimit = fnTaskDurationToSeconds(keys.value(QStringLiteral("X-ExecutionTimeLimit")));
    // A task has an exec action exactly when the X-Path key is present.
    task.HasExecAction = keys.contains(QStringLiteral("X-Path"));
    task.Path = keys.value(QStringLiteral("X-Path"));
    task.Arguments = keys.value(QStringLiteral("X-Arguments"));
    task.WorkingDirectory = keys.value(QStringLiteral("WorkingDirectory"));
    task.HasLogonTrigger = fnReadAutostartEntry(fnTaskBaseName(taskName));
    task.LogonUserId = keys.value(QStringLiteral("X-LogonUserId"));
    task.StartBoundary = fnTaskTextToDateTime(keys.value(QStringLiteral("X-StartBoundary")));
    return task;
}

int TWinTaskScheduler::RegisterTask(const QString& name, const TWinTask& task)
{
    FErrMsg.clear();
    // Both a current folder name and its target file must exist.
    if (fnFolderName().isEmpty() || IndexOfFolder(fnFolderName()) < 0) {
        fnFail(QStringLiteral("no current folder"));
        return -1;
    }
    if (!fnIsUnitNamePart(name)) {
        fnFail(QStringLiteral("invalid task name"));
        return -1;
    }
    if (!task.HasExecAction || task.Path.isEmpty()) {
        fnFail(QStringLiteral("a task needs a program to start"));
        return -1;
    }

    const QString unit = fnTaskUnitName(name);
    // Path stays one word, while Arguments is split like a command line; each word is then quoted
    // for ExecStart. Example: path /opt/a b with arguments -x "y z" gives "/opt/a b" "-x" "y z".
    const QStringList program = QStringList { task.Path } + QProcess::splitCommand(task.Arguments);
    QStringList execStart;
    for (const QString& word : program)
        execStart << fnQuoteWord(word);
    // PartOf ties the unit to the folder's target, so stopping or restarting the target does the
    // same to the unit. Free text passes through fnOneLine so that each key stays on one line.
    QStringList lines {
        QStringLiteral("[Unit]"),
        QStringLiteral("Description=") + fnOneLine(task.Description),
        QStringLiteral("PartOf=%1.target").arg(fnFolderName()),
        QStringLiteral("After=") + cSessionTarget,
        QStringLiteral("X-RegistrationDate=") + fnDateTimeToTaskText(task.Date),
        QStringLiteral("X-LogonType=") + QString::number(task.LogonType),
        QStringLiteral("X-GroupId=") + fnOneLine(task.GroupId),
        QStringLiteral("X-HighestRunLevel=") + fnBool(task.HighestRunLevel),
        QStringLiteral("X-Priority=") + QString::number(task.Priority),
        QStringLiteral("X-DisallowOnBatteries=") + fnBool(task.DisallowOnBatteries),
        QStringLiteral("X-AllowHardTerminate=") + fnBool(task.AllowHardTerminate),
        QStringLiteral("X-ExecutionTimeLimit=") + fnSecondsToTaskDuration(task.ExecutionTimeLimit),
        QStringLiteral("X-LogonUserId=") + fnOneLine(task.LogonUserId),
        QStringLiteral("X-StartBoundary=") + fnDateTimeToTaskText(task.StartBoundary),
        QStringLiteral("X-Path=") + fnOneLine(task.Path),
        QStringLiteral("X-Arguments=") + fnOneLine(task.Arguments),
        QString(),
        QStringLiteral("[Service]"),
        QStringLiteral("Type=simple"),
        QStringLiteral("ExecStart=") + execStart.join(QLatin1Char(' ')),
        // The agent restarts itself; ending the unit's main process must not
        // take the new instance with it.
        QStringLiteral("KillMode=process"),
    };
    if (!task.WorkingDirectory.isEmpty())
        lines << QStringLiteral("WorkingDirectory=") + fnOneLine(task.WorkingDirectory);
    if (!fnWriteUnit(fnUnitPath(unit), lines.join(QLatin1Char('\n')) + QLatin1Char('\n'))) {
        fnFail(QStringLiteral("cannot write the task unit"));
        return -1;
    }

    // Leaves the logon entry as the only way the unit is started at logon.
    prRemoveWantsLink(FUnitDir, unit);
    const QString entry = fnTaskBaseName(name);
    // Without a logon trigger any existing entry is removed, so registering again can drop a
    // trigger.
    const bool triggerSet = task.HasLogonTrigger ? fnWriteAutostartEntry(entry, fnLogonCommand(unit, program))
                                                 : fnDeleteAutostartEntry(entry);
    if (!triggerSet) {
        fnFail(QStringLiteral("cannot set the task's logon entry"));
        return -1;
    }
    prReloadManager();
    // The new task's index in Tasks.
    return IndexOfTask(name);
}

QString fnSecondsToTaskDuration(int64_t seconds)
{
    constexpr int64_t cDay = 86400;
    // Example: 3725 gives PT1H2M5S and 3600 gives PT1H. A day or more is written in whole days
    // only, so 90000 gives P1D.
    if (seconds <= 0)
        return QStringLiteral("PT0S");
    if (seconds >= cDay)
        return QStringLiteral("P%1D").arg(seconds / cDay);
    QString text = QStringLiteral("PT");
    const int64_t parts[] = { seconds / 3600, seconds % 3600 / 60, seconds % 60 };
    const char units[] = { 'H', 'M', 'S' };
    for (int i = 0; i < 3; ++i)
        if (parts[i] != 0)
            text += QString::number(parts[i]) + QLatin1Char(units[i]);
    return text;
}

int64_t fnTaskDurationToSeconds(const QString& text)
{
    // Example: P2D gives 172800 and PT1H2M5S gives 3725. When a T is present, only the part after
    // it is summed. Text that does not start with P, or a form without T other than whole days,
    // gives 0.
    if (!text.startsWith(QLatin1Char('P')))
        return 0;
    const qsizetype timeAt = text.indexOf(QLatin1Char('T'));
    if (timeAt < 0) {
        static const QRegularExpression cDays(QStringLiteral("^P(\\d+)D$"));
        const auto match = cDays.match(text);
        return match.hasMatch() ? match.captured(1).toLongLong() * 86400 : 0;
    }
    static const QRegularExpression cPart(QStringLiteral("(\\d+)([HMS])"));
    int64_t seconds = 0;
    for (auto it = cPart.globalMatch(text, timeAt + 1); it.hasNext();) {
        const auto part = it.next();
        const int64_t factor = part.captured(2) == QStringLiteral("H") ? 3600
            : part.captured(2) == QStringLiteral("M")                  ? 60
                                                                       : 1;
        seconds += part.captured(1).toLongLong() * factor;
    }
    return seconds;
}

QString fnDateTimeToTaskText(const QDateTime& value)
{
    // An invalid value is written as an empty string, which fnTaskTextToDateTime reads back as a
    // null QDateTime.
    return value.isValid() ? value.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")) : QString();
}

QDateTime fnTaskTextToDateTime(const QString& text)
{
    // Reads the first six runs of digits as year, month, day, hour, minute and second, skipping
    // any separators. Missing numbers are 0, so empty text gives an invalid date and a null
    // result.
    qsizetype at = 0;
    int parts[6];
    for (int& part : parts)
        part = fnNextNumber(text, at);
    const QDate date(parts[0], parts[1], parts[2]);
    const QTime time(parts[3], parts[4], parts[5]);
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}
