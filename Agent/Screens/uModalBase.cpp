/*
 * Implements the shared modal screen: a fixed-size borderless dialog whose white client panel is
 * inset by a 1-pixel frame. Creation runs InitControls first, then styles the form. A request goes
 * to the request thread as a TRequestHttp aimed at FReceiver. Its reply comes back as a
 * WM_LOADDATA or WM_RESPONSEERROR event, and event() routes it to DoLoadData, or to closing the
 * spinner and then DoRequestFailed. The Do hooks are empty here.
 */
#include "uModalBase.h"

#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uTypeDef.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uRolling.h"
#include "Agent/Server/uRequestHttpThread.h"

namespace {

constexpr int cClientWidth = 510;
constexpr int cClientHeight = 716;

// The unit of a screen class: "TfrmX" lives in "uX".
QString fnUnitName(const QMetaObject* kind)
{
    // "TfrmBizStatusSetting2" gives "uBizStatusSetting2"; a name without the prefix is kept as it
    // is.
    QString name = QString::fromLatin1(kind->className());
    if (name.startsWith(QLatin1String("Tfrm")))
        name.replace(0, 4, QStringLiteral("u"));
    return name;
}

} // namespace

TfrmModalBase::TfrmModalBase(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    // Two extra pixels each way leave the 1-pixel frame around the client panel.
    setFixedSize(cClientWidth + 2, cClientHeight + 2);
    // Placed at once: InitControls lays the screen's controls out on it.
    pnlClient = fnWhitePanel(this);
    pnlClient->setGeometry(1, 1, cClientWidth, cClientHeight);
}

void TfrmModalBase::prInitScreen()
{
    InitControls();
    // Styled after InitControls so that the controls it made get the fonts too.
    prSetFormStyle(this);
}

void TfrmModalBase::RefreshInit()
{
    DoRefresh();
}

void TfrmModalBase::ShowPnlProgressMessage(bool)
{
}

void TfrmModalBase::DoRefresh()
{
}

void TfrmModalBase::DoLoadData(const QString&)
{
}

void TfrmModalBase::DoRequestFailed()
{
}

void TfrmModalBase::WriteLog(int32_t level, const QString& routine, const QString& text, const QString& detail) const
{
    prWriteLog(static_cast<uint8_t>(level),
               QStringLiteral("%1.%2 | %3, %4").arg(fnUnitName(metaObject()), routine, text, detail));
}

void TfrmModalBase::prShowRequestRolling(bool show, std::function<void()> startProc)
{
    prShowRolling(show, parentWidget(), std::move(startProc));
}

void TfrmModalBase::prPostRequest(const QString& url, const QString& request)
{
    auto record = std::make_unique<TRequestHttp>();
    record->Url = url;
    record->RequestStr = request;
    record->Msg = WM_LOADDATA;
    record->Target = FReceiver.fnHandle();
    // A record still held here means the request thread did not take it.
    prPostRequestHttp(record);
    if (!record)
        return;
    // No reply and no error would ever come, and the spinner would hold the
    // program.
    WriteLog(llFailure, QStringLiteral("prPostRequest"), QStringLiteral("요청 스레드가 요청을 받지 않았습니다."),
             QStringLiteral("WM_LOADDATA"));
    WMResponseError();
}

bool TfrmModalBase::event(QEvent* event)
{
    if (event->type() == WM_LOADDATA) {
        WMLoadData(*static_cast<TMessageEvent*>(event));
        return true;
    }
    if (event->type() == WM_RESPONSEERROR) {
        WMResponseError();
        return true;
    }
    return QDialog::event(event);
}

void TfrmModalBase::WMLoadData(const TMessageEvent& message)
{
    // A reply without a text payload reaches DoLoadData as an empty string.
    const QString* text = message.fnPayload<QString>();
    DoLoadData(text ? *text : QString());
}

void TfrmModalBase::WMResponseError()
{
    ShowPnlProgressMessage(false);
    DoRequestFailed();
}

void TfrmModalBase::showEvent(QShowEvent* event)
{
    if (parentWidget())
        prCentreOnOwner(this, parentWidget()->window());
    QDialog::showEvent(event);
}

void TfrmModalBase::paintEvent(QPaintEvent*)
{
    // The base paint is not called; the frame is drawn here.
    prDrawFormFrame(this);
}
