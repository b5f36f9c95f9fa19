#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QString>
#include <QStringList>

// Scheduled tasks started at logon, kept as systemd user units: a task
// folder is a target unit "<folder>.target", a task inside it a service unit
// "<folder>-<task>.service" that is part of that target. Unit files live in
// the user's systemd folder ($XDG_CONFIG_HOME/systemd/user). A task's logon
// trigger is an XDG autostart entry of the unit's name, as every XDG desktop
// runs those while not every session reaches systemd's graphical-session
// target: it starts the unit through the user's service manager, and the
// program itself where no manager answers.

enum TLogonType { ltNone, ltPassword, ltS4U, ltToken, ltGroup, ltService, ltTokenPassword };

// One task definition with the values the agent's logon task uses.
struct TWinTask {
    QString Description;
    QDateTime Date; // registration date, local time
    TLogonType LogonType = ltToken;
    QString GroupId;
    bool HighestRunLevel = false;
    int32_t Priority = 5;
    bool DisallowOnBatteries = false;
    bool AllowHardTerminate = true;
    int64_t ExecutionTimeLimit = 0; // seconds; 0 is no limit
    // The exec action, when there is one.
    bool HasExecAction = false;
    QString Path;
    QString Arguments;
    QString WorkingDirectory;
    // The logon trigger, when there is one.
    bool HasLogonTrigger = false;
    QString LogonUserId;
    QDateTime StartBoundary; // invalid: none
};

class TWinTaskScheduler {
public:
    // The layer's own codes, as the callers' logs know them.
    static constexpr uint32_t cErrTaskScheduler2Missing = 0xA0001322u;
    static constexpr uint32_t cErrServiceNotRunning = 0x80041315u;

    // 0 and a scheduler over the user's unit folder, or an error code and
    // none when that folder can neither be found nor made.
    static uint32_t fnCreateWinTaskScheduler(std::unique_ptr<TWinTaskScheduler>& scheduler);

    // The current folder: "\" (the root) or "\<name>".
    QString Path() const { return FFolder; }
    void SetPath(const QString& path);

    // Subfolders of the root; names compare without regard to case.
    QStringList Folders() const;
    int IndexOfFolder(const QString& name) const;
    int CreateFolder(const QString& name);
    bool DeleteFolder(const QString& name);

    // Tasks of the current folder.
    QStringList Tasks() const;
    int IndexOfTask(const QString& name) const;
    bool DeleteTask(const QString& name);
    std::optional<TWinTask> GetTask(const QString& name) const;
    TWinTask NewTask() const;
    // Creates or updates the task; its index in the folder, -1 on error.
    int RegisterTask(const QString& name, const TWinTask& task);

    QString ErrorMessage() const { return FErrMsg; }

private:
    explicit TWinTaskScheduler(const QString& unitDir);
    QString fnFolderName() const;
    QString fnUnitPath(const QString& unitName) const;
    QString fnTaskBaseName(const QString& task) const;
    QString fnTaskUnitName(const QString& task) const;
    bool fnFail(const QString& message);
    void prReloadManager() const;

    QString FUnitDir;
    QString FFolder = QStringLiteral("\\");
    QString FErrMsg;
};

// Service texts: ISO 8601 durations and date-times.
QString fnSecondsToTaskDuration(int64_t seconds);
int64_t fnTaskDurationToSeconds(const QString& text);
QString fnDateTimeToTaskText(const QDateTime& value);
QDateTime fnTaskTextToDateTime(const QString& text);
