/*
 * Builds a 124×34 switch from a base picture and two halves, reports through Pressed which half
 * was pressed without changing anything itself, and is redrawn by the caller through prShow, which
 * also records the value that fnOn returns.
 */
#include "uOnOffSwitch.h"

#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"

TOnOffSwitch::TOnOffSwitch(QWidget* AParent, const QString& AName, const QPoint& AAt)
    : QWidget(AParent)
{
    setObjectName(AName);
    setGeometry(AAt.x(), AAt.y(), 124, 34);
    fnFixedImage(this, AName + QStringLiteral("_Base"), QStringLiteral("IMG_ON_OFF_BASE"), QRect(0, 0, 124, 34));
    FOnImage = fnFixedImage(this, AName + QStringLiteral("_On"), QStringLiteral("IMG_ON_OFF"), QRect(2, 2, 60, 30));
    FOffImage = fnFixedImage(this, AName + QStringLiteral("_Off"), QStringLiteral("IMG_OFF_ON"), QRect(62, 2, 60, 30));
    FOffImage->setResDisableName(QStringLiteral("IMG_OFF_DISABLE"));
    // A disabled on half shows the same unlit picture it has when the value is off, so both halves
    // of a locked switch are drawn from their disabled pictures.
    FOnImage->setResDisableName(QStringLiteral("IMG_ON_OFF"));
    connect(FOnImage, &TImage::MouseDown, this, [this] { Q_EMIT Pressed(true); });
    connect(FOffImage, &TImage::MouseDown, this, [this] { Q_EMIT Pressed(false); });
}

void TOnOffSwitch::prShow(bool AOn, bool ALocked)
{
    FOn = AOn;
    FOnImage->setResName(AOn ? QStringLiteral("IMG_ON_ON") : QStringLiteral("IMG_ON_OFF"));
    // The down picture is set equal to the current one, so pressing a half does not swap in a
    // different image before the caller redraws.
    FOnImage->setResDownName(FOnImage->ResName());
    FOffImage->setResName(AOn ? QStringLiteral("IMG_OFF_OFF") : QStringLiteral("IMG_OFF_ON"));
    FOffImage->setResDownName(FOffImage->ResName());
    FOnImage->setEnabled(!ALocked);
    FOffImage->setEnabled(!ALocked);
}
