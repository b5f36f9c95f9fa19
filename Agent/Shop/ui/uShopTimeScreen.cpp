#include "uShopTimeScreen.h"

#include <QPainter>
#include <QShowEvent>
#include <QTimer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Main/ui/uFormHelper.h"
#include "Agent/Main/ui/uMessagePopUp.h"
#include "Agent/Main/ui/uOutsidePressFilter.h"
#include "Agent/Main/ui/uPopUpBase.h"
#include "Agent/Main/ui/uQXImage.h"
#include "Agent/Main/ui/uRolling.h"
#include "Agent/Main/ui/uScreenControls.h"
#include "Agent/Main/ui/uShopBox.h"
#include "Agent/Server/uRequestHttpThread.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Shop/uShopTime.h"
#include "Agent/Shop/uShopSettingsReply.h"
#include "Agent/Shop/ui/uShopScreenBase.h"

namespace {

constexpr int32_t cWidth = 854;
constexpr int32_t cHeight = 666;
constexpr int32_t cButtonHeight = 80;

} // namespace

TShopTimeScreen::TShopTimeScreen(QWidget* owner, const QString& name, const QString& title)
    : QDialog(owner)
    , FPostRequest(&prPostRequestHttp)
    , FSendRequest([](const QString& url, const QString& request, QString& reply) { return fnSendJSonObject(url, request, reply); })
{
    setObjectName(name);
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(title);
    setFixedSize(cWidth, cHeight);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    fnTextLabel(this, title, QRect(30, 20, 400, 40), 24);
    Img_Cancel = fnStemImage(this, QStringLiteral("Img_Cancel"), QStringLiteral("IMG_CANCELPOPUP"),
        QRect(0, cHeight - cButtonHeight, cWidth / 2, cButtonHeight));
    Img_Save = fnStemImage(this, QStringLiteral("Img_Save"), QStringLiteral("IMG_SAVEPOPUP"),
        QRect(cWidth / 2, cHeight - cButtonHeight, cWidth - cWidth / 2, cButtonHeight));
    connect(Img_Cancel, &TImage::Click, this, &TShopTimeScreen::Img_CancelClick);
    connect(Img_Save, &TImage::Click, this, [this] { Img_SaveClick(); });
}

void TShopTimeScreen::prStart(TShopBoxOptions boxOptions, TShopTimePickerOptions pickerOptions, const QString& shopListTag)
{
    FShopListTag = shopListTag;
    boxOptions.FReset = [this] {
        prResetStep();
        FPicker->prClose();
    };
    FShopBox = new TShopBox(this, std::move(boxOptions));
    FPicker = new TShopTimePicker(this, std::move(pickerOptions));
    connect(FPicker, &TShopTimePicker::Chosen, this, [this](int32_t row, TTimeBoxKind kind, int32_t value) {
        if (FChooseTime)
            FChooseTime(row, kind, value);
        prShowRows();
    });
    FOutsidePress = new TOutsidePressFilter(this);
    FOutsidePress->prAdd({[this] { return isVisible() && FPicker->fnOpen(); }, [this](QWidget* widget) { return FPicker->fnKeepsOpen(widget); },
        [this] { FPicker->prClose(); }});
    FOutsidePress->prAdd({[this] { return isVisible() && FShopBox->fnListOpen(); },
        [this](QWidget* widget) { return FShopBox->fnKeepsListOpen(widget); }, [this] { FShopBox->prCloseList(); }});
    connect(FShopBox->tmPatSto, &QTimer::timeout, this, [this] {
        ShowProgress(true, [this] {
            prPostRequest(fnShopListRequest(gBizRegNo.fnGet()), gUrlRequestQryShopInfo.fnGet(), WM_RESPONSEPATSTOLIST);
        });
    });
    prSetFormStyle(this);
    FShopBox->tmPatSto->start();
}

void TShopTimeScreen::prClearRows()
{
    for (int32_t row = 1; row <= cWeekdayCount; ++row) {
        FPicker->prSetTexts(row, QString(), QString(), QString(), QString());
        fnRowPanel(row)->hide();
    }
}

QString TShopTimeScreen::PatStoNo() const
{
    return FShopBox ? FShopBox->PatStoNo() : QString();
}

QTimer* TShopTimeScreen::fnLoadTimer(std::function<void()> request)
{
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(1);
    connect(timer, &QTimer::timeout, this, [this, request = std::move(request)] { ShowProgress(true, request); });
    return timer;
}

void TShopTimeScreen::ShowProgress(bool show, std::function<void()> startProc)
{
    prShowRolling(show, this, std::move(startProc));
}

void TShopTimeScreen::prPostRequest(const QString& body, const QString& url, int msg)
{
    auto record = std::make_unique<TRequestHttp>();
    record->RequestStr = body;
    record->Url = url;
    record->Msg = msg;
    record->Target = fnHandle();
    if (FPostRequest)
        FPostRequest(record);
}

void TShopTimeScreen::prShowMessage(const QString& text)
{
    fnShowMessagePopUp(this, QString(), text, false, 0, true);
}

void TShopTimeScreen::Img_CancelClick()
{
    close();
}

void TShopTimeScreen::WMResponsePatStoList(const QString& reply)
{
    if (!fnFillShopBox(*FShopBox, FShopListTag, reply))
        ShowProgress(false);
}

bool TShopTimeScreen::event(QEvent* event)
{
    auto* message = dynamic_cast<TMessageEvent*>(event);
    if (!message)
        return QDialog::event(event);
    const QString* payload = message->fnPayload<QString>();
    const QString reply = payload ? *payload : QString();
    switch (message->fnMsg()) {
    case WM_RESPONSEPATSTOLIST:
        WMResponsePatStoList(reply);
        return true;
    case WM_RESPONSEERROR:
        ShowProgress(false);
        return true;
    default:
        return fnResponse(message->fnMsg(), reply) || QDialog::event(event);
    }
}

void TShopTimeScreen::showEvent(QShowEvent* event)
{
    if (const QWidget* owner = parentWidget())
        move(owner->window()->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TShopTimeScreen::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    prDrawFormFrame(this);
}
