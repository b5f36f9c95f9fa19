#include "uUpdateMainPopup.h"

#include <QLabel>

#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uQXImage.h"

namespace {

constexpr int cClientWidth = 510;
constexpr int cClientHeight = 346;
constexpr int cTickMs = 1000;

}  // namespace

TfrmUpdateMainPopup::TfrmUpdateMainPopup(QWidget* owner)
    : TfrmPopUpBase(owner)
{
    setFixedSize(cClientWidth + 2, cClientHeight + 2);
    pnlOKCancel->hide();
    Img_Confirm = btnOK;
    imgLogoPKD = new QLabel(pnlClient);
    prInitFormImages();
    imgLogoPKD->setPixmap(QPixmap(QStringLiteral(":/images/IMG_LOGO_PKD")));
    imgLogoPKD->setAlignment(Qt::AlignCenter);
    lblTitle = fnPlainLabel(pnlClient, 22);
    lblTitle->setText(QStringLiteral("업데이트 사항이 있습니다!"));
    lblMessage = fnPlainLabel(pnlClient, 16);
    lblMessage->setText(QStringLiteral("업데이트 완료를  위해 주문접수 프로그램을 다시 시작합니다."));
    lb_AutoConfirm = fnPlainLabel(pnlClient, 14);
    lb_AutoConfirm->setText(QStringLiteral("5초 후 자동 확인처리 됩니다."));
    tmAutoClose.setSingleShot(true);
    tmAutoClose.setInterval(1);
    connect(&tmAutoClose, &QTimer::timeout, this, &TfrmUpdateMainPopup::prAutoCloseTimer);
    tmAutoClose.start();
}

void TfrmUpdateMainPopup::showEvent(QShowEvent* event)
{
    TfrmPopUpBase::showEvent(event);
    prCentreLabels(pnlClient, {imgLogoPKD, lblTitle, lblMessage, lb_AutoConfirm});
}

void TfrmUpdateMainPopup::prAutoCloseTimer()
{
    tmAutoClose.stop();
    lb_AutoConfirm->setText(QStringLiteral("%1초 뒤 자동 확인처리 됩니다.").arg(FAutoConfirm));
    if (FAutoConfirm > 0) {
        --FAutoConfirm;
        tmAutoClose.start(cTickMs);
        return;
    }
    accept();
}
