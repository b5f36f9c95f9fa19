#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QPointer>
#include <QString>
#include <QTimer>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Shop/uPrepareTimeRules.h"
#include "Agent/Shop/ui/uOrderPopupBase.h"
#include "Agent/Shop/ui/uScreenRequest.h"
#include "Platform/Messages.h"

class QDialog;
class QLabel;
class TImage;

// The management tab's notification-time screen: the NORMAL and BUSY
// minutes of delivery orders (cooking and delivery) and of own-fleet,
// packaging and shop-meal orders (cooking) side by side, both intensities
// kept as they are. Editing turns on once the service's values are loaded.
// Main thread only.
class TfrmCookNDeliTimeSettingVer2 final : public TfrmOrderPopupBase
{
    Q_OBJECT

public:
    explicit TfrmCookNDeliTimeSettingVer2(QWidget* AOwner);

    // The management tab's hook: the store's times changed.
    static void prRefreshOpen(QDialog& AScreen);

    // Where the load goes (the request thread); tests replace it.
    TPostRequest FPostRequest;

    QLabel* Lb_DelvNormalCookTime = nullptr;
    QLabel* Lb_DelvNormalDeliveryTime = nullptr;
    QLabel* Lb_DelvNormalTime = nullptr;
    QLabel* Lb_DelvBusyCookTime = nullptr;
    QLabel* Lb_DelvBusyDeliveryTime = nullptr;
    QLabel* Lb_DelvBusyTime = nullptr;
    QLabel* Lb_CookNormalCookTime = nullptr;
    QLabel* Lb_CookNormalTime = nullptr;
    QLabel* Lb_CookBusyCookTime = nullptr;
    QLabel* Lb_CookBusyTime = nullptr;
    TImage* Img_Save = nullptr;
    TImage* Img_Cancel = nullptr;
    QTimer tmRefreshInit;
    QTimer tmRefreshCookDeliveryTime;

    // The load's reply (`WM_RESPONSEORDERPREPARETIMEINFO`) and a failed load.
    void SetOrderPrepareTimeInfo(const QString& AReply);
    void WMResponseError();
    void Img_SaveClick();
    // True while the minutes can be changed.
    bool fnEditing() const { return FEditing; }
    // The minus (false) or plus (true) button of a minute label.
    TImage* fnStepButton(const QLabel* ALabel, bool APlus) const;

protected:
    bool event(QEvent* AEvent) override;

private:
    // One minute with its buttons; the sum label shows the block's total.
    struct TMinuteRow
    {
        QLabel* FLabel;
        int8_t* FField;
        int8_t* FOther;  // the other minute of a delivery block, else null
        TImage* FMinus;
        TImage* FPlus;
        bool FNormal;
        TMinuteLimit FLimit;
    };
    struct TBlock
    {
        QWidget* FPanel;
        QLabel* FSum;
        QLabel* FCaption;
        std::vector<size_t> FRows;
    };

    TBlock fnBuildBlock(const QString& AName, const QRect& APlace, bool ANormal,
                        const std::vector<std::pair<QString, int8_t*>>& AMinutes, const TMinuteLimit& ALimit);
    void prRefreshDisplay(bool AEditing);
    void prShowMinutes();
    void ShowPnlProgressMessage(bool AShow);
    void prStartLoad();
    void Img_DelvNormalCook_MinusMouseDown(size_t ARow, bool APlus);
    void Img_DelvNormalCook_MinusMouseUp(size_t ARow, bool APlus);

    QString FDelvWorkIntensity = cWorkNormal;
    int8_t FDelvNormalCookTime = 20;
    int8_t FDelvNormalDeliveryTime = 15;
    int8_t FDelvBusyCookTime = 30;
    int8_t FDelvBusyDeliveryTime = 25;
    QString FCookWorkIntensity = cWorkNormal;
    int8_t FCookNormalCookTime = 20;
    int8_t FCookBusyCookTime = 30;
    bool FEditing = false;
    std::vector<TMinuteRow> FRows;
    std::vector<TBlock> FBlocks;
    TImage* Img_Normal[2] = {nullptr, nullptr};
    TImage* Img_Busy[2] = {nullptr, nullptr};
    TMessageReceiver FReceiver{this};
};
