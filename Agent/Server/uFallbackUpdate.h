#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

class TVersionUpdateThread;

// The agent's own update without a window: started by the update schedule
// when the outside downloader cannot run, and by the service's update
// command. When an update set is ready it starts the patcher and tells the
// main window to end the program (WM_FALLBACKUPDATERERUN). Lives on the main
// thread.
class TFallbackUpdate final : public QObject
{
    Q_OBJECT
public:
    explicit TFallbackUpdate(QObject* parent = nullptr);
    ~TFallbackUpdate() override;

    // Starts a windowless update unless one runs.
    void StartUpdate();
    // The service's update command: the downloader first, else our own
    // update; only while the main window exists.
    void tmForceUpdateTimer();
    // A scheduled check, from any thread: the downloader first, else our own
    // update on the main thread.
    void prHandOver(const QString& target);
    // The end of a windowless update.
    void DoVersionUpdateThreadTerminate(TVersionUpdateThread& thread);

    // Replaces the start of the patcher (tests).
    void prSetStartPatch(std::function<bool()> startPatch) { FStartPatch = std::move(startPatch); }
    // The running update, for tests; null when none runs.
    TVersionUpdateThread* fnThread() const { return FThread.get(); }

private:
    std::unique_ptr<TVersionUpdateThread> FThread;
    std::function<bool()> FStartPatch;
};
