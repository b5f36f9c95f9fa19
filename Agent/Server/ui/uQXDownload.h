#pragma once

#include <memory>

#include <QDialog>
#include <QTimer>

#include "Platform/Messages.h"

class QLabel;
class QProgressBar;
class TVersionUpdateThread;

// The modal window of the agent's own update, shown by the login window and
// the management tab: it runs the update and shows its progress. Result 1:
// an update set is ready and the patcher must run; 2: nothing to update; 8:
// failed, with fnErrorMsg() "code^message". Closing it stops the update,
// also a download in flight. Beside a running update (gVersionUpdateThread)
// it leaves the update folder alone and ends at once with 8.
class TfrmQXDownload : public QDialog
{
    Q_OBJECT

public:
    static constexpr int cResultReady = 1;
    static constexpr int cResultNothing = 2;
    static constexpr int cResultFailed = 8;

    explicit TfrmQXDownload(QWidget* owner = nullptr);
    ~TfrmQXDownload() override;

    QString fnErrorMsg() const { return FErrorMsg; }
    // The update's handle for progress messages.
    THandle fnHandle() const { return FReceiver.fnHandle(); }

    QLabel* imgLogoPKD;
    QLabel* lblProgress;
    QLabel* lblFileName;
    QProgressBar* pgbProgress;
    QTimer tmUpdateStart;

protected:
    bool event(QEvent* event) override;
    void done(int result) override;

private:
    void prUpdateStart();
    void DoTerminate(TVersionUpdateThread& thread);
    void prStopUpdate();

    QString FErrorMsg;
    std::unique_ptr<TVersionUpdateThread> FUpdateThread;
    TMessageReceiver FReceiver;
};
