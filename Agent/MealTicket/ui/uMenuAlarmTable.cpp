/*
 * Builds and lays out one sound-page row, and edits the menu record handed to it through
 * SetSoundOption. The row never owns that record: every edit goes straight into it, and prDisplay
 * redraws the switch images, side labels and enabled states from it. Presses on a side are only
 * reported through SidePressed. Test clicks are reported through TestClicked, with the voice kept
 * in the test button's tag, so choosing and playing a voice happen outside the row. The
 * save-button callback runs only after the switch has really changed the record.
 */
#include "uMenuAlarmTable.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include "Agent/Common/uConst.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/MealTicket/uMealTicketSoundRules.h"
#include "Agent/MealTicket/uMealTicketTabRules.h"

namespace {

// Vertical placement shared by the name label and both sides; the switch uses its own top and
// height.
constexpr int32_t cTop = 11;
constexpr int32_t cSideHeight = 44;
constexpr int32_t cSwitchTop = 15;
constexpr int32_t cSwitchHeight = 36;

} // namespace

TframeMenuAlarmTable::TframeMenuAlarmTable(QWidget* AParent)
    : QWidget(AParent)
{
    Lb_MenuNm = fnTextLabel(this, QString(), QRect(), 16);
    Lb_MenuNm->setObjectName(QStringLiteral("Lb_MenuNm"));
    // Both sides are built before the switch images. The first layout below runs with no record
    // yet, so the name stays empty until SetSoundOption.
    prBuildSide(true);
    prBuildSide(false);
    Img_Sound_Base = fnFixedImage(this, QStringLiteral("Img_Sound_Base"), QStringLiteral("IMG_ON_OFF_BASE"), QRect());
    Img_Sound_On = fnFixedImage(this, QStringLiteral("Img_Sound_On"), QStringLiteral("IMG_ON_ON"), QRect());
    Img_Sound_Off = fnFixedImage(this, QStringLiteral("Img_Sound_Off"), QStringLiteral("IMG_OFF_OFF"), QRect());
    // MouseDown rather than Click makes the switch react on press, and each half asks prSwitch for
    // its own direction.
    connect(Img_Sound_On, &TImage::MouseDown, this, [this] { prSwitch(true); });
    connect(Img_Sound_Off, &TImage::MouseDown, this, [this] { prSwitch(false); });
    resize(940, cHeight);
    prLayoutColumns();
}

// Creates one side: a rounded white box holding the voice label and a down arrow, plus a test
// button placed beside the box on the row itself. The three box parts feed eventFilter, and the
// widgets are stored in the side's members so the bool accessors can pick them.
void TframeMenuAlarmTable::prBuildSide(bool ASuccess)
{
    const QString side = ASuccess ? QStringLiteral("Success") : QStringLiteral("Failure");
    auto* shape = new QWidget(this);
    shape->setObjectName(QStringLiteral("Shp_") + side);
    shape->setAttribute(Qt::WA_StyledBackground);
    shape->setStyleSheet(QStringLiteral("#Shp_%1 { border: 1px solid #DDDDDD; border-radius: 6px; background: white; }").arg(side));
    QLabel* label = fnTextLabel(shape, QString(), QRect(), 15);
    label->setObjectName(QStringLiteral("Lb_") + side);
    TImage* arrow = fnFixedImage(shape, QStringLiteral("Img_") + side, QStringLiteral("IMG_DOWN_COMBO_OFF"), QRect());
    prSetImageTag(arrow, 0);
    TImage* test = fnFixedImage(this, QStringLiteral("Img_Test") + side, QStringLiteral("IMG_BTN_ALARM_SOUND_OFF"), QRect());
    test->setResDownName(QStringLiteral("IMG_BTN_ALARM_SOUND_ON"));
    test->setResDisableName(QStringLiteral("IMG_BTN_ALARM_SOUND_DISABLE"));
    for (QWidget* control : { shape, static_cast<QWidget*>(label), static_cast<QWidget*>(arrow) })
        control->installEventFilter(this);
    // The tag is read when the click happens, so the voice reported is the one last set by
    // SetSoundOption, prSwitch or a Set...SoundType call.
    connect(test, &TImage::Click, this, [this, ASuccess, test] { Q_EMIT TestClicked(ASuccess, fnImageTag(test)); });
    (ASuccess ? Shp_Success : Shp_Failure) = shape;
    (ASuccess ? Lb_Success : Lb_Failure) = label;
    (ASuccess ? Img_Success : Img_Failure) = arrow;
    (ASuccess ? Img_TestSuccess : Img_TestFailure) = test;
}

void TframeMenuAlarmTable::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    prLayoutColumns();
}

// Columns come from fnAlarmColumns for the current width. Label and arrow are placed inside their
// side box, and the test button sits cAlarmTestGap right of the box, centred in the 44-pixel side
// height. The switch base is split in two: with a switch width of 100, the on half spans
// FSwitchLeft to FSwitchLeft + 50 and the off half starts at FSwitchLeft + 50.
void TframeMenuAlarmTable::prLayoutColumns()
{
    const TAlarmColumns columns = fnAlarmColumns(width());
    Lb_MenuNm->setGeometry(columns.FNameLeft, cTop, columns.FNameWidth, cSideHeight);
    for (bool success : { true, false }) {
        const int32_t left = success ? columns.FSuccessLeft : columns.FFailureLeft;
        fnShape(success)->setGeometry(left, cTop, columns.FSideWidth, cSideHeight);
        fnLabel(success)->setGeometry(10, 2, columns.FSideWidth - 50, cSideHeight - 4);
        fnArrow(success)->setGeometry(columns.FSideWidth - 38, 7, 30, 30);
        fnTest(success)->setGeometry(left + columns.FSideWidth + cAlarmTestGap,
            cTop + (cSideHeight - cAlarmTestHeight) / 2, cAlarmTestWidth, cAlarmTestHeight);
    }
    Img_Sound_Base->setGeometry(columns.FSwitchLeft, cSwitchTop, cAlarmSwitchWidth, cSwitchHeight);
    Img_Sound_On->setGeometry(columns.FSwitchLeft, cSwitchTop, cAlarmSwitchWidth / 2, cSwitchHeight);
    Img_Sound_Off->setGeometry(columns.FSwitchLeft + cAlarmSwitchWidth / 2, cSwitchTop, cAlarmSwitchWidth / 2, cSwitchHeight);
    prShowMenuName();
}

void TframeMenuAlarmTable::prShowMenuName()
{
    // Null during the constructor's first layout, before any record is set.
    if (!FSoundOption)
        return;
    // The ellipsis depends on the label's width, which follows the row's.
    Lb_MenuNm->setText(FSoundOption->MenuNm);
    prEllipsisLabel(Lb_MenuNm);
}

void TframeMenuAlarmTable::SetSoundOption(TMealTicketSoundOption* AOption)
{
    // A null record is stored, but the texts and images already shown are left as they were.
    FSoundOption = AOption;
    if (!AOption)
        return;
    prShowMenuName();
    // The test tags take the record's current types, so a test click plays them.
    prSetImageTag(Img_TestSuccess, AOption->ScanSuccessSoundType);
    prSetImageTag(Img_TestFailure, AOption->ScanFailureSoundType);
    prDisplay();
}

QString TframeMenuAlarmTable::MenuID() const
{
    // Empty when no record is set.
    return FSoundOption ? FSoundOption->MenuID : QString();
}

void TframeMenuAlarmTable::prDisplay()
{
    if (!FSoundOption)
        return;
    const bool on = fnSoundOn(*FSoundOption);
    // While on, the on half shows IMG_ON_ON and the off half IMG_OFF_OFF, and the reverse while
    // off. The down image gets the same name, so a press does not change the look.
    Img_Sound_On->setResName(on ? QStringLiteral("IMG_ON_ON") : QStringLiteral("IMG_ON_OFF"));
    Img_Sound_On->setResDownName(Img_Sound_On->ResName());
    Img_Sound_Off->setResName(on ? QStringLiteral("IMG_OFF_OFF") : QStringLiteral("IMG_OFF_ON"));
    Img_Sound_Off->setResDownName(Img_Sound_Off->ResName());
    // While on, the labels show the loaded type names; while off, both show the silent name from
    // cMealTicketSoundNames.
    Lb_Success->setText(on ? fnLoadedTypeName(FSoundOption->OldScanSuccessSoundType) : cMealTicketSoundNames.at(mstSilent));
    Lb_Failure->setText(on ? fnLoadedTypeName(FSoundOption->OldScanFailureSoundType) : cMealTicketSoundNames.at(mstSilent));
    // When off, both sides and their test buttons are disabled and the arrows are hidden.
    for (bool success : { true, false }) {
        fnShape(success)->setEnabled(on);
        fnLabel(success)->setEnabled(on);
        fnArrow(success)->setEnabled(on);
        fnArrow(success)->setVisible(on);
        fnTest(success)->setEnabled(on);
    }
}

void TframeMenuAlarmTable::prSwitch(bool AOn)
{
    if (!FSoundOption)
        return;
    // A press that would change nothing is ignored: on when both voices are already on, off when
    // both are already off. With success on and failure off, either press goes ahead.
    const bool anyOn = FSoundOption->ScanSuccessYN || FSoundOption->ScanFailureYN;
    const bool anyOff = !FSoundOption->ScanSuccessYN || !FSoundOption->ScanFailureYN;
    if (AOn ? !anyOff : !anyOn)
        return;
    // After prSwitchSound changes the record, the test tags are re-read from it, the row is
    // redrawn and the save callback runs. None of this happens on an ignored press.
    prSwitchSound(*FSoundOption, AOn);
    prSetImageTag(Img_TestSuccess, FSoundOption->ScanSuccessSoundType);
    prSetImageTag(Img_TestFailure, FSoundOption->ScanFailureSoundType);
    prDisplay();
    prChanged();
}

void TframeMenuAlarmTable::SetSuccessSoundType(int32_t AType)
{
    if (!FSoundOption)
        return;
    // Stores the type in the record's success side and in the test tag, so the next test plays it.
    prSetSoundType(*FSoundOption, true, AType);
    prSetImageTag(Img_TestSuccess, AType);
}

void TframeMenuAlarmTable::SetFailureSoundType(int32_t AType)
{
    if (!FSoundOption)
        return;
    prSetSoundType(*FSoundOption, false, AType);
    prSetImageTag(Img_TestFailure, AType);
}

void TframeMenuAlarmTable::prChanged()
{
    // An unset callback is skipped.
    if (FEnableDisableSaveButtonProc)
        FEnableDisableSaveButtonProc();
}

bool TframeMenuAlarmTable::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Only a left-button press counts. It is consumed and reported as SidePressed for the side
    // whose box, label or arrow received it; every other event goes to the base filter.
    if (AEvent->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
        for (bool success : { true, false })
            if (AWatched == fnShape(success) || AWatched == fnLabel(success) || AWatched == fnArrow(success)) {
                Q_EMIT SidePressed(success);
                return true;
            }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}
