#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include <QByteArray>
#include <QString>

#include "Agent/Common/uGlobal.h"
#include "Platform/PeriodicThread.h"

class TOrder;

// The link to the companion widget program: keeping it running, and the
// copy-data messages the agent sends it. The widget reports its own link
// name once it runs; until then, and after it was closed, every send is
// skipped, so the agent runs alone and quietly without it.

// The widget's copy-data link; empty until it reports itself.
extern TGlobalText gWidgetWindow;

// The copy-data codes the agent sends the widget.
inline constexpr quint32 CD_WIDGET_CLOSE = 1376;
inline constexpr quint32 CD_WIDGET_SHOW = 1377;
inline constexpr quint32 CD_WIDGET_HIDE = 1379;
inline constexpr quint32 CD_WIDGET_NEW_ON = 1380;
inline constexpr quint32 CD_WIDGET_NEW_OFF = 1381;
inline constexpr quint32 CD_WIDGET_NOTIFY_NEW = 1382;
inline constexpr quint32 CD_WIDGET_NOTIFY_COOKSTART = 1383;
inline constexpr quint32 CD_WIDGET_NOTIFY_CLOSE = 1384;

// TWidgetOrderNotice: 5,144 bytes, little-endian, zero-filled; every text a
// UTF-16 field of 256 units holding at most 255 and a NUL.
inline constexpr qsizetype cWidgetOrderNoticeSize = 5144;
inline constexpr qsizetype cWidgetTextChars = 255;
QByteArray fnWidgetOrderNotice(const TOrder& order);
// A text as a field holds it: at most 255 UTF-16 units, never ending
// inside a surrogate pair.
QString fnWidgetFieldText(const QString& text);

// Intervals and limits, settable for tests.
inline constexpr uint32_t cWidgetCheckIntervalMs = 3000;
inline constexpr int32_t cWidgetSendTimeoutMs = 1000;

// Keeps the widget program running: ends stale ones once, then on every
// pass starts one when none runs, with the program's name and the link on
// which the agent's main window answers.
class TWidgetHandlingThread
{
public:
    TWidgetHandlingThread(QString receiveHandle, uint32_t intervalMs);
    ~TWidgetHandlingThread();
    TWidgetHandlingThread(const TWidgetHandlingThread&) = delete;
    TWidgetHandlingThread& operator=(const TWidgetHandlingThread&) = delete;

    void prResume() { FThread.prStart(); }
    // Wakes and joins the thread: no start happens after it returns.
    void prTerminate() { FThread.prStop(); }
    qint64 WaitProcess() const;
    void CloseWaitProcess();
    QString ReceiveHandle() const;

private:
    void prExecute();

    mutable std::mutex FSection;
    qint64 FWaitProcess = 0;
    const QString FReceiveHandle;
    bool FFirstPass = true;
    // The widget process seen running on the last pass; the thread's own.
    qint64 FRunningPid = 0;
    TPeriodicThread FThread;
};

// The widget manager: the handling thread and the sends, on the main thread.
class TWidgetManager
{
public:
    using TGetOrder = std::function<std::unique_ptr<TOrder>(const QString& ordNo)>;

    TWidgetManager(const QString& receiveHandle, TGetOrder getOrder, uint32_t intervalMs = cWidgetCheckIntervalMs,
                   int32_t sendTimeoutMs = cWidgetSendTimeoutMs);
    // Stops the restarts, then closes the widget.
    ~TWidgetManager();
    TWidgetManager(const TWidgetManager&) = delete;
    TWidgetManager& operator=(const TWidgetManager&) = delete;

    void CloseWaitProcess() { FWidgetHandlingThread->CloseWaitProcess(); }
    qint64 fnWaitProcess() const { return FWidgetHandlingThread->WaitProcess(); }
    // The widget's link from its start message; a name that is empty or
    // holds a "/" is refused (false), so no message goes anywhere else.
    bool prSetWidgetWindow(const QString& link);

    void CloseWidget();
    void ShowWidget(bool newOn);
    void HideWidget();
    void WidgetNewOnOff(bool on);
    void ShowNotifyWindow(const QString& ordNo, TNotifyWindowType notifyWindowType);
    void CloseNotifyWindow(const QString& ordNo);

private:
    // Sends when the widget is known; its answer, 0 when skipped or lost.
    qint64 fnSend(quint32 code, const QByteArray& data = {}) const;

    const TGetOrder FGetOrder;
    const int32_t FSendTimeoutMs;
    std::unique_ptr<TWidgetHandlingThread> FWidgetHandlingThread;
};
