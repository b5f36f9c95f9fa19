/*
 * Declares the printer-setting dialog, whose control pointers are public and whose builders and
 * handlers are private. Every edit is routed through the owned TPrinterSetRules. The controls are
 * created by prBuild during construction, so these pointers are usable only after the constructor
 * has run. FRules is created in the initializer list, before any control exists.
 */
#pragma once

#include <array>
#include <memory>

#include <QDialog>
#include <QStringList>

#include "Agent/Widgets/uPrinterConnectionArea.h"
#include "Agent/Settings/uPrinterSetRules.h"

class QLabel;
class QLineEdit;
class QStackedWidget;
class TDropDownPicker;
class TImage;

// The modal screen of the five receipt and kitchen printer slots. It only
// shows and fills its controls; the rules of editing, saving and the test
// page are TPrinterSetRules'.
class TfrmPrinterSet : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPrinterSet(QWidget* AOwner);
    ~TfrmPrinterSet() override;

    TPrinterSetRules& Rules() { return *FRules; }
    void ShowSelectPrinter();
    void ShowPrinterSetting(bool AUse, bool AReload);
    void ShowPicker(TPrinterConnectionArea::TPicker APicker);
    void Img_PrintSaveClick();
    void Img_PrintTestClick();
    // Joins every digit in the trimmed name and returns its value, or 0 when there are none;
    // "Img_Print3" gives 3.
    static int32_t GetPrinterNumber(const QString& AName);

    std::array<TImage*, 5> Img_Print {};
    std::array<TImage*, 5> Img_Print_Use {};
    TImage* Img_OrdAPP_On;
    TImage* Img_OrdAPP_Off;
    TImage* Img_PrintY;
    TImage* Img_PrintN;
    TPrinterConnectionArea* FConnection;
    TImage* Img_Delivery;
    TImage* Img_Packaging;
    TImage* Img_ShopMeal;
    QStackedWidget* PC_OutputDiv;
    // The receipt matrix by the rows of cSlotReceipts (none for the delivery
    // exchange voucher).
    std::array<TImage*, 12> FCheck {};
    std::array<QLabel*, 12> FCaption {};
    // Row 3 is never built, so every one of these arrays keeps nullptr there, and code that walks
    // all 12 rows skips it or checks for null.
    std::array<QWidget*, 12> FCountBox {};
    std::array<QLineEdit*, 12> FCount {};
    std::array<TImage*, 12> FMinus {};
    std::array<TImage*, 12> FPlus {};
    TImage* Img_OrderAccept_OutputTime_Packaging;
    TImage* Img_OrderFinish_OutputTime_Packaging;
    TImage* Img_OrderAccept_OutputTime_ShopMeal;
    TImage* Img_OrderFinish_OutputTime_ShopMeal;
    TImage* Img_PrintTest;
    TImage* Img_PrintSave;
    TImage* Img_Print_Cancel;
    TDropDownPicker* Pan_Grid;
    QWidget* FUseArea;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void prBuild();
    void prBuildConnection();
    QWidget* fnBuildOutputPage(int32_t AFirstRow, int32_t ALastRow, TImage** AAccept, TImage** AFinish);
    void prShowAppSwitch();
    void prLight(TImage* AImage, const QString& AStem, bool AOn);
    void prShowOutputTab(int32_t APage);
    void prShowReceiptRow(int32_t ARow);
    void prToggleReceipt(int32_t ARow);
    void prStepCount(int32_t ARow, int32_t ADelta);
    void prSwitchUse(bool AUse);
    void prChoose(int32_t APicker, int32_t ARow, const QString& AText);
    void prPickerClosed(int32_t APicker);
    void prShowMessage(const QString& AText);

    // Holds every edit until Save; each redraw reads the selected slot from here.
    std::unique_ptr<TPrinterSetRules> FRules;
    // The lists the pickers offer. The port and device lists are read at construction and again
    // only on their search buttons, and the baud rates are set once.
    QStringList FComPortList;
    QStringList FUSBList;
    QStringList FBaudRateList;
};
