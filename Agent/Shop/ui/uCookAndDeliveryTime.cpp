/*
 * Provides the cook-and-delivery variant of the preparation-time dialog: a fixed kind description
 * handed to TPrepareTimeDialog, and a global pointer set on construction.
 */
#include "uCookAndDeliveryTime.h"

namespace {

const TPrepareTimeDialogKind cKind{
    "frmCookAndDeliveryTime",
    QStringLiteral("배달 고객 알림시간 설정"),
    {},
    true,
    cNormalSumLimit, cBusySumLimit,
    QStringLiteral("※  “보통” 조리+배달시간은 60분까지 설정 가능합니다."),
    QStringLiteral("※  “바쁨” 조리+배달시간은 90분까지 설정 가능합니다."),
    QStringLiteral("(%1시%2분 까지)"),
    QStringLiteral("uCookAndDeliveryTime.SetBizStatList"),
    "tmRefreshCookDeliveryTime",
};

} // namespace

// A QPointer, so it becomes null once the dialog is destroyed.
QPointer<TfrmCookAndDeliveryTime> frmCookAndDeliveryTime;

TfrmCookAndDeliveryTime::TfrmCookAndDeliveryTime(QWidget* AOwner)
    : TPrepareTimeDialog(AOwner, cKind)
{
    frmCookAndDeliveryTime = this;
}
