#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include <QDateTime>
#include <QString>

#include "Platform/PeriodicThread.h"

// The update schedule: once at the first pass when the start-up update
// failed, after each change of date and each hour at the shop's check
// minute, it hands the update over (the downloader, else the agent's own
// update). The moment of the last check survives restarts in the version
// file. It also clears the folder "_backupfiles" at every pass.
class TVersionUpdateCheckThread
{
public:
    static constexpr uint32_t cPauseMs = 60000;

    // Created suspended, checking nothing (check minute -1); the last check
    // is read from the version file, now on the server clock without one.
    explicit TVersionUpdateCheckThread(std::function<void(const QString& target)> handOver,
                                       uint32_t pauseMs = cPauseMs);
    ~TVersionUpdateCheckThread();
    TVersionUpdateCheckThread(const TVersionUpdateCheckThread&) = delete;
    TVersionUpdateCheckThread& operator=(const TVersionUpdateCheckThread&) = delete;

    void prResume();
    void prStop();

    QDateTime CheckDateTime() const;
    void SetCheckDateTime(const QDateTime& value);
    int32_t BizStatusTime() const;
    // The check minute 0 to 59; -1 switches the checks off.
    void SetBizStatusTime(int32_t value);
    // The copy-data link of the window the downloader reports to.
    QString TargetForm() const;
    void SetTargetForm(const QString& value);
    bool First() const;
    void SetFirst(bool value);

    // One pass, as the worker runs it.
    void Execute();

private:
    mutable std::mutex FSection;
    QDateTime FCheckDateTime;
    int32_t FBizStatusTime = -1;
    QString FTarget;
    bool FFirst = false;
    std::function<void(const QString& target)> FHandOver;
    // Last: it is joined before the members its passes use go.
    TPeriodicThread FThread;
};

// "last_update_check" as written and read back.
QString fnFormatCheckDateTime(const QDateTime& moment);
QDateTime fnParseCheckDateTime(const QString& text);
