/*
 * Builds the robot tray-count popup: a row of tray pictures, a close button, and Previous and Call
 * pictures. Tray pictures start disabled. prChooseTray enables as many as fnEnabledTrayCount
 * allows from the shared tray count and marks the chosen one. Close gives Cancel, Previous gives
 * Abort and Call gives OK; tray 1 is chosen at first.
 */
#include "uSelectRobotTray.h"

#include <QLabel>

#include "Agent/Common/uGlobal.h"
#include "Agent/Widgets/uModalResult.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Shop/uSelectDeliveryRules.h"

namespace {

constexpr int cWidth = 560;
constexpr int cHeight = 420;
constexpr int cButtonHeight = 80;

// Tray 2 chosen gives IMG_ROBOT_TRAY_COUNT2_ON; an unchosen tray gives the name ending in _OFF.
QString fnTrayPicture(int32_t ATray, bool AChosen)
{
    return QStringLiteral("IMG_ROBOT_TRAY_COUNT%1_%2").arg(ATray).arg(AChosen ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

} // namespace

TfrmSelectRobotTray::TfrmSelectRobotTray(QWidget* AOwner)
    : TfrmOrderPopupBase(AOwner, cWidth, cHeight)
{
    setObjectName(QStringLiteral("frmSelectRobotTray"));
    QWidget* area = fnPanel(QRect(0, 0, cWidth, cHeight));
    QLabel* title = fnLabel(area, "lblTitle", QStringLiteral("로봇 트레이 개수를 선택해 주세요."), 22, true);
    title->move((cWidth - title->width()) / 2, 40);
    Img_X_Close = fnButton(area, "Img_X_Close", QRect(cWidth - 56, 14, 44, 44), QStringLiteral("IMG_X_CLOSE"), mrCancel);
    for (size_t index = 0; index < Img_TrayCount.size(); ++index) {
        const int32_t tray = static_cast<int32_t>(index) + 1;
        // Pictures sit 85 apart starting from left 30, and stay disabled until prChooseTray
        // enables them.
        TImage* image = fnFixedImage(area, QStringLiteral("Img_TrayCount%1").arg(tray),
                                     QStringLiteral("IMG_ROBOT_TRAY_COUNT_DISABLED"),
                                     QRect(30 + static_cast<int>(index) * 85, 140, 75, 100));
        image->setResDisableName(QStringLiteral("IMG_ROBOT_TRAY_COUNT_DISABLED"));
        image->setEnabled(false);
        connect(image, &TImage::Click, this, [this, tray] { prChooseTray(tray); });
        Img_TrayCount[index] = image;
    }
    Img_Previous = fnStemImage(area, QStringLiteral("Img_Previous"), QStringLiteral("IMG_ROBOT_PREVIOUS"),
                               QRect(0, cHeight - cButtonHeight, cWidth / 2, cButtonHeight));
    Img_Robot_Call = fnStemImage(area, QStringLiteral("Img_Robot_Call"), QStringLiteral("IMG_ROBOT_CALL"),
                                 QRect(cWidth / 2, cHeight - cButtonHeight, cWidth - cWidth / 2, cButtonHeight));
    // Previous ends the dialog with Abort, which is distinct from the close button's Cancel.
    connect(Img_Previous, &TImage::Click, this, [this] { done(mrAbort); });
    connect(Img_Robot_Call, &TImage::Click, this, [this] { done(mrOk); });
    prChooseTray(1);
}

void TfrmSelectRobotTray::prChooseTray(int32_t ATray)
{
    const int32_t enabled = fnEnabledTrayCount(gRobotTrayCount.load());
    // Only the first enabled trays are touched, so pictures past that count keep their disabled
    // look. The pressed picture is always the ON version.
    for (int32_t tray = 1; tray <= enabled; ++tray) {
        TImage* image = Img_TrayCount[static_cast<size_t>(tray - 1)];
        image->setEnabled(true);
        image->setResName(fnTrayPicture(tray, tray == ATray));
        image->setResDownName(fnTrayPicture(tray, true));
    }
    FTrayCnt = ATray;
}
