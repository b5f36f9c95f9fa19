#pragma once

#include <array>
#include <cstdint>

#include "Agent/Shop/ui/uOrderPopupBase.h"

// How many trays (1 to 6) the called robot brings; as many are offered as
// the robot tray-count setting allows. OK calls with TrayCnt, Abort goes
// back to the rider call, Close abandons the delivery.
class TfrmSelectRobotTray : public TfrmOrderPopupBase
{
    Q_OBJECT

public:
    explicit TfrmSelectRobotTray(QWidget* AOwner);

    int32_t TrayCnt() const { return FTrayCnt; }
    // Chooses the tray (1 to 6), as a click on its enabled image does.
    void prChooseTray(int32_t ATray);

    std::array<TImage*, 6> Img_TrayCount{};
    TImage* Img_Previous;
    TImage* Img_Robot_Call;
    TImage* Img_X_Close;

private:
    int32_t FTrayCnt = 1;
};
