#include "uWidgetManager.h"

#include <cstring>

#include <QFileInfo>
#include <QtEndian>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uSystem.h"
#include "Agent/Order/uOrder.h"
#include "Platform/CopyData.h"
#include "Platform/Process.h"

TGlobalText gWidgetWindow;

namespace {

// Offsets of the record's fields.
enum TNoticeOffset : qsizetype {
    noPatStoNo = 0,
    noPatStoNm = 512,
    noReglCustYn = 1024,
    noRsrvYN = 1025,
    noRbtDelvYN = 1026,
    noOwnerDelvYN = 1027,
    noOrdTpCd = 1028,
    noOrdTpNm = 1540,
    noOrdNo = 2052,
    noOrdId = 2564,
    noSetlDt = 3076,
    noSetlTm = 3588,
    noRsrvDt = 4100,
    noRsrvTm = 4612,
    noOrdAmt = 5128,
    noDelvFee = 5136
};

void prPutText(QByteArray& record, qsizetype offset, const QString& text)
{
    const QString field = fnWidgetFieldText(text);
    char* at = record.data() + offset;
    for (qsizetype i = 0; i < field.size(); ++i)
        qToLittleEndian<char16_t>(field.at(i).unicode(), at + 2 * i);
}

void prPutDouble(QByteArray& record, qsizetype offset, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian<quint64>(bits, record.data() + offset);
}

QByteArray fnUtf16Bytes(const QString& text)
{
    QByteArray bytes(text.size() * 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<char16_t>(text.at(i).unicode(), bytes.data() + 2 * i);
    return bytes;
}

QByteArray fnFlag(bool on)
{
    return QByteArray(1, on ? '\1' : '\0');
}

} // namespace

QString fnWidgetFieldText(const QString& text)
{
    if (text.size() <= cWidgetTextChars)
        return text;
    const bool splitsPair = text.at(cWidgetTextChars - 1).isHighSurrogate();
    return text.left(splitsPair ? cWidgetTextChars - 1 : cWidgetTextChars);
}

QByteArray fnWidgetOrderNotice(const TOrder& order)
{
    QByteArray record(cWidgetOrderNoticeSize, '\0');
    prPutText(record, noPatStoNo, order.FPatstoNo);
    prPutText(record, noPatStoNm, order.FPatstoNm);
    record[noReglCustYn] = order.FReglCustYN ? '\1' : '\0';
    record[noRsrvYN] = order.FRsrvYN ? '\1' : '\0';
    record[noRbtDelvYN] = order.RbtDelvYN() ? '\1' : '\0';
    record[noOwnerDelvYN] = order.OwnerDelvYN() ? '\1' : '\0';
    prPutText(record, noOrdTpCd, order.FOrdTpCd);
    prPutText(record, noOrdTpNm, order.FOrdTpNm);
    prPutText(record, noOrdNo, order.FOrdNo);
    prPutText(record, noOrdId, order.FOrdId);
    prPutText(record, noSetlDt, order.SetlDt());
    prPutText(record, noSetlTm, order.SetlTm());
    prPutText(record, noRsrvDt, order.FRsrvDt);
    prPutText(record, noRsrvTm, order.FRsrvTm);
    prPutDouble(record, noOrdAmt, order.FOrdAmt);
    prPutDouble(record, noDelvFee, order.FDelvFee);
    return record;
}

TWidgetHandlingThread::TWidgetHandlingThread(QString receiveHandle, uint32_t intervalMs)
    : FReceiveHandle(std::move(receiveHandle))
    , FThread(intervalMs, [this] { prExecute(); })
{
}

TWidgetHandlingThread::~TWidgetHandlingThread()
{
    FThread.prStop();
}

qint64 TWidgetHandlingThread::WaitProcess() const
{
    std::lock_guard lock(FSection);
    return FWaitProcess;
}

void TWidgetHandlingThread::CloseWaitProcess()
{
    std::lock_guard lock(FSection);
    FWaitProcess = 0;
}

QString TWidgetHandlingThread::ReceiveHandle() const
{
    return FReceiveHandle;
}

void TWidgetHandlingThread::prExecute()
{
    const QString exeName = gWidgetExeName.fnGet();
    if (exeName.isEmpty())
        return;
    // Widgets left by an earlier agent would answer to nobody.
    if (FFirstPass) {
        FFirstPass = false;
        fnKillProcess(exeName);
    }
    // Without the widget's file the agent runs alone: no widget could be
    // started, so the process list is not worth reading.
    const QString program = gAppDir.fnGet() + exeName;
    if (!QFileInfo(program).isFile())
        return;
    // The widget seen last is looked at first; the whole process list is
    // read only when it has gone.
    FRunningPid = fnRunningProcessId(exeName, FRunningPid);
    if (FRunningPid != 0)
        return;
    // A failed start is tried again on the next pass, quietly.
    const TStartResult started = fnStartDetached(program, {gAppName.fnGet(), FReceiveHandle});
    if (!started.fnStarted())
        return;
    FRunningPid = started.FPid;
    std::lock_guard lock(FSection);
    FWaitProcess = started.FPid;
}

TWidgetManager::TWidgetManager(const QString& receiveHandle, TGetOrder getOrder, uint32_t intervalMs,
                               int32_t sendTimeoutMs)
    : FGetOrder(std::move(getOrder))
    , FSendTimeoutMs(sendTimeoutMs)
    , FWidgetHandlingThread(std::make_unique<TWidgetHandlingThread>(receiveHandle, intervalMs))
{
    FWidgetHandlingThread->prResume();
}

TWidgetManager::~TWidgetManager()
{
    FWidgetHandlingThread->prTerminate();
    FWidgetHandlingThread.reset();
    CloseWidget();
}

bool TWidgetManager::prSetWidgetWindow(const QString& link)
{
    if (link.isEmpty() || link.contains(QLatin1Char('/')))
        return false;
    gWidgetWindow.prSet(link);
    return true;
}

qint64 TWidgetManager::fnSend(quint32 code, const QByteArray& data) const
{
    const QString link = gWidgetWindow.fnGet();
    if (link.isEmpty())
        return 0;
    // A widget that hangs costs the agent at most the time-out, never a hang.
    const TCopyDataAnswer answer = fnSendCopyData(link, code, data, FSendTimeoutMs);
    return answer.FDelivered ? answer.FResult : 0;
}

void TWidgetManager::CloseWidget()
{
    if (gWidgetWindow.fnGet().isEmpty())
        return;
    if ((fnSend(CD_WIDGET_CLOSE) & 0xFF) != 0)
        prWriteLog(llNone, QStringLiteral("QXWidget이 정상적으로  종료되었습니다."));
    gWidgetWindow.prSet(QString());
}

void TWidgetManager::ShowWidget(bool newOn)
{
    if (gApplicationMode != amMTC)
        fnSend(CD_WIDGET_SHOW, fnFlag(newOn));
}

void TWidgetManager::HideWidget()
{
    fnSend(CD_WIDGET_HIDE);
}

void TWidgetManager::WidgetNewOnOff(bool on)
{
    if (gApplicationMode != amMTC && gWidgetOn)
        fnSend(on ? CD_WIDGET_NEW_ON : CD_WIDGET_NEW_OFF, fnFlag(on));
}

void TWidgetManager::ShowNotifyWindow(const QString& ordNo, TNotifyWindowType notifyWindowType)
{
    if (gApplicationMode == amMTC || !gOrderNotificationWindowOn || !FGetOrder)
        return;
    const std::unique_ptr<TOrder> order = FGetOrder(ordNo);
    if (!order)
        return;
    fnSend(notifyWindowType == ntCookStart ? CD_WIDGET_NOTIFY_COOKSTART : CD_WIDGET_NOTIFY_NEW,
           fnWidgetOrderNotice(*order));
}

void TWidgetManager::CloseNotifyWindow(const QString& ordNo)
{
    fnSend(CD_WIDGET_NOTIFY_CLOSE, fnUtf16Bytes(ordNo));
}
