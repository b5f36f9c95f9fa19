/*
 * Shows a shop's direct-delivery notice with no buttons and confirms itself after a countdown. On
 * show it lays out the labels, plays the error sound and starts a single-shot timer. Each tick
 * writes the seconds left, then either counts down and restarts the timer or closes the dialog
 * with mrOk.
 */
#include "uDeliveryDirectPopup.h"

#include <QLabel>

#include "Agent/Common/uSoundManager.h"
#include "Agent/Widgets/uModalResult.h"
#include "Agent/Shop/ui/uOrderPopupBase.h"

namespace {

constexpr int cClientHeight = 220;

// Sizes the label to its text, then centres it across its parent at the given top.
void prCentreAt(QLabel* ALabel, int ATop)
{
    ALabel->adjustSize();
    ALabel->move((ALabel->parentWidget()->width() - ALabel->width()) / 2, ATop);
}

} // namespace

TfrmDeliveryDirectPopup::TfrmDeliveryDirectPopup(QWidget* AOwner)
    : TfrmPopUpBase(AOwner)
{
    setObjectName(QStringLiteral("frmDeliveryDirectPopup"));
    setFixedSize(512, cClientHeight + 2);
    Lb_header = fnHeadlineLabel(pnlClient, QStringLiteral("직접 배달 안내"));
    Lb_header->setObjectName(QStringLiteral("Lb_header"));
    Img_Line = new QLabel(pnlClient);
    Img_Line->setObjectName(QStringLiteral("Img_Line"));
    Img_Line->setPixmap(QPixmap(QStringLiteral(":/images/IMG_DELIVERY_DIRECT_LINE")));
    Img_Line->adjustSize();
    Lb_Boss = fnPlainLabel(pnlClient, 20);
    Lb_Boss->setObjectName(QStringLiteral("Lb_Boss"));
    Lb_Boss->setText(QStringLiteral("사장님!"));
    Lb_Msg = fnPlainLabel(pnlClient, 20);
    Lb_Msg->setObjectName(QStringLiteral("Lb_Msg"));
    Lb_Msg->setText(QStringLiteral("고객에게 따뜻한 음식을 직접 배달 해주세요!"));
    Lb_TimeMsg = fnHintLabel(pnlClient, QString());
    Lb_TimeMsg->setObjectName(QStringLiteral("Lb_TimeMsg"));
    tmAutoClose.setSingleShot(true);
    connect(&tmAutoClose, &QTimer::timeout, this, &TfrmDeliveryDirectPopup::tmAutoCloseTimer);
}

void TfrmDeliveryDirectPopup::showEvent(QShowEvent* event)
{
    // With both button panels hidden, only the countdown can close the dialog.
    pnlOK->hide();
    pnlOKCancel->hide();
    TfrmPopUpBase::showEvent(event);
    prCentreAt(Lb_header, 28);
    Img_Line->move((pnlClient->width() - Img_Line->width()) / 2, 70);
    prCentreAt(Lb_Boss, 90);
    prCentreAt(Lb_Msg, 122);
    prCentreAt(Lb_TimeMsg, 172);
    // The first step runs after 1 ms, so the seconds appear as soon as the dialog shows.
    tmAutoClose.start(1);
    if (TSoundManager* sounds = gSoundManager.load())
        sounds->PlaySoundOnce(stError);
}

void TfrmDeliveryDirectPopup::tmAutoCloseTimer()
{
    tmAutoClose.stop();
    Lb_TimeMsg->setText(QString::number(FAutoConfirm) + QStringLiteral("초 후 자동으로 확인됩니다."));
    prCentreAt(Lb_TimeMsg, 172);
    // Trace from 3 with 1000 ms steps: the label shows 3, 2, 1 and 0, and the dialog confirms
    // about three seconds after it is shown.
    if (FAutoConfirm > 0) {
        --FAutoConfirm;
        tmAutoClose.start(FStepMs);
        return;
    }
    done(mrOk);
}
