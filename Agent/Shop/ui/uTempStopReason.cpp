#include "uTempStopReason.h"

#include <QLabel>

#include "Agent/Widgets/uQXImage.h"

namespace {

const QString cChangeQuestion = QStringLiteral("영업 중 상태로 변경하시겠습니까?");

void prSetPictures(TImage* image, const char* resName, const char* resDownName)
{
    image->setResName(QLatin1String(resName));
    image->setResDownName(QLatin1String(resDownName));
}

} // namespace

TfrmTempStopReasonBase::TfrmTempStopReasonBase(QWidget* owner)
    : TfrmPopUpBase(owner)
    , Img_SalesStart(btnOK2)
    , Img_Close(btnCancel)
{
    pnlOK->hide();
    prSetPictures(Img_SalesStart, "BTN_CHANGE_POPUP_OFF", "BTN_CHANGE_POPUP_ON");
    prSetPictures(Img_Close, "IMG_CANCELPOPUP_OFF", "IMG_CANCELPOPUP_ON");
    // The base confirms and cancels through these; here each notice decides.
    disconnect(Img_SalesStart, nullptr, this, nullptr);
    disconnect(Img_Close, nullptr, this, nullptr);
    connect(Img_SalesStart, &TImage::Click, this, [this] { Img_SalesStartClick(); });
    connect(Img_Close, &TImage::Click, this, &TfrmTempStopReasonBase::Img_CloseClick);
}

void TfrmTempStopReasonBase::Img_CloseClick()
{
    reject();
}

void TfrmTempStopReasonBase::prSetLabels(const QList<QLabel*>& labels)
{
    FLabels = labels;
}

void TfrmTempStopReasonBase::prLayoutLabels()
{
    prCentreLabels(pnlClient, FLabels);
}

void TfrmTempStopReasonBase::showEvent(QShowEvent* event)
{
    TfrmPopUpBase::showEvent(event);
    prLayoutLabels();
}

TfrmTempStopReasonStart::TfrmTempStopReasonStart(QWidget* owner, TJsonSend send)
    : TfrmTempStopReasonBase(owner)
    , FRestart(QStringLiteral("uTempStopReasonStart"), std::move(send))
{
    prSetLabels({fnHeadlineLabel(pnlClient, fnDisplayText(QStringLiteral("시간 설정 없이 영업이\r\n중지된 상태입니다."))),
                 fnHintLabel(pnlClient, cChangeQuestion)});
}

void TfrmTempStopReasonStart::Img_SalesStartClick()
{
    // A failure leaves the notice open: the staff may press again.
    if (FRestart.GetBizStatList() && FRestart.SetBizStatList())
        accept();
}

TfrmTempStopReasonSetting::TfrmTempStopReasonSetting(QWidget* owner)
    : TfrmTempStopReasonBase(owner)
    , Lb_Text(fnHeadlineLabel(pnlClient, QStringLiteral("운영 중인 가게가 영업 임시중지 상태입니다.")))
{
    prSetLabels({Lb_Text, fnHintLabel(pnlClient, QStringLiteral("영업중 상태로 변경 하시겠습니까?"))});
}

void TfrmTempStopReasonSetting::SetBizStatusMsg(const QString& value)
{
    FBizStatusMsg = value;
    Lb_Text->setText(fnDisplayText(value));
    Lb_Text->adjustSize();
    if (isVisible())
        prLayoutLabels();
}

void TfrmTempStopReasonSetting::Img_SalesStartClick()
{
    accept();
}

TfrmTempStopReasonAutoCancel::TfrmTempStopReasonAutoCancel(QWidget* owner, TJsonSend send)
    : TfrmTempStopReasonBase(owner)
    , FRestart(QStringLiteral("uTempStopReasonAutoCancel"), std::move(send))
{
    QLabel* next = fnHintLabel(pnlClient, QStringLiteral("다음날 로그인 시 영업  중으로 자동 전환됩니다."));
    QLabel* allDay = fnHintLabel(pnlClient, QStringLiteral("(24시간 가게는 08시)"));
    prSetLabels({fnHeadlineLabel(pnlClient, QStringLiteral("주문 미접수로 영업 임시 중지되었어요.")),
                 fnHintLabel(pnlClient, cChangeQuestion), next, allDay,
                 fnHintLabel(pnlClient, QStringLiteral("다시"))});
}

void TfrmTempStopReasonAutoCancel::Img_SalesStartClick()
{
    if (FTag == 0) {
        if (FRestart.GetBizStatList() && FRestart.SetBizStatList())
            accept();
    } else if (FTag == 1) {
        done(cTempStopResultYes);
    }
}
