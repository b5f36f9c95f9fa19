#pragma once

#include <cstdint>
#include <functional>

#include <QWidget>

#include "Agent/Common/uTypeDef.h"

class QLabel;
class TImage;

// One row of the sound page: a menu's name, its success and failure voice
// with their test buttons, and the switch that turns both on or off. It
// edits the page's record of the menu.
class TframeMenuAlarmTable : public QWidget
{
    Q_OBJECT

public:
    static constexpr int32_t cHeight = 66;

    explicit TframeMenuAlarmTable(QWidget* AParent);

    // The page's record (not owned); shows it.
    void SetSoundOption(TMealTicketSoundOption* AOption);
    QString MenuID() const;
    void SetSuccessSoundType(int32_t AType);
    void SetFailureSoundType(int32_t AType);
    void SetEnableDisableSaveButtonProc(std::function<void()> AProc) { FEnableDisableSaveButtonProc = std::move(AProc); }
    // A press on the switch's on or off side.
    void prSwitch(bool AOn);

    // The side's shape, label and arrow.
    QWidget* fnShape(bool ASuccess) const { return ASuccess ? Shp_Success : Shp_Failure; }
    QLabel* fnLabel(bool ASuccess) const { return ASuccess ? Lb_Success : Lb_Failure; }
    TImage* fnArrow(bool ASuccess) const { return ASuccess ? Img_Success : Img_Failure; }
    TImage* fnTest(bool ASuccess) const { return ASuccess ? Img_TestSuccess : Img_TestFailure; }

    QLabel* Lb_MenuNm;
    QWidget* Shp_Success;
    QLabel* Lb_Success;
    TImage* Img_Success;
    TImage* Img_TestSuccess;
    QWidget* Shp_Failure;
    QLabel* Lb_Failure;
    TImage* Img_Failure;
    TImage* Img_TestFailure;
    TImage* Img_Sound_Base;
    TImage* Img_Sound_On;
    TImage* Img_Sound_Off;

Q_SIGNALS:
    // A press on a side's shape, label or arrow.
    void SidePressed(bool ASuccess);
    // A test button's click with the voice in its tag.
    void TestClicked(bool ASuccess, int32_t AVoice);

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    // The columns follow the row's width.
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void prBuildSide(bool ASuccess);
    void prLayoutColumns();
    void prShowMenuName();
    void prDisplay();
    void prChanged();

    TMealTicketSoundOption* FSoundOption = nullptr;
    std::function<void()> FEnableDisableSaveButtonProc;
};
