/*
 * Sets up the shared preparation-time dialog for packaging and shop-meal orders. It has cook
 * minutes only, and it gives the dialog its limits, texts, log tag and refresh-timer name.
 */
#include "uPackShopCookTime.h"

namespace {

const TPrepareTimeDialogKind cKind{
    "frmPackShopCookTime",
    QStringLiteral("포장/매장 고객 알림시간 설정"),
    {},
    false,
    cNormalCookLimit, cBusyCookLimit,
    QStringLiteral("※  “보통” 조리시간은 30분까지 설정 가능합니다."),
    QStringLiteral("※  “바쁨” 조리시간은 60분까지 설정 가능합니다."),
    QStringLiteral("(%1시 %2분 까지)"),
    QStringLiteral("uPackShopCookTime.SetBizStatList"),
    "tmRefreshCookTime",
};

} // namespace

QPointer<TfrmPackShopCookTime> frmPackShopCookTime;

TfrmPackShopCookTime::TfrmPackShopCookTime(QWidget* AOwner)
    : TPrepareTimeDialog(AOwner, cKind)
{
    // The QPointer goes null when this dialog is destroyed, so prForOpenDialogs skips it.
    frmPackShopCookTime = this;
}
