#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QDialog>
#include <QStringList>

#include "Agent/Settings/uLabelPrinterSetRules.h"

class QLabel;
class QLineEdit;
class QStackedWidget;
class TDropDownPicker;
class TImage;
class TPrinterConnectionArea;

// The label printer screen: use switch, maker, connection, print settings
// and paper. It only shows and fills its controls; the rules of editing,
// checking, the test label and saving are TLabelPrinterSetRules'.
class TfrmLabelPrinterSet : public QDialog
{
    Q_OBJECT

public:
    // The pickers of this screen besides the connection area's.
    enum TLabelPicker { lpVendor = 10, lpPaperType = 11, lpSpeed = 12, lpDensity = 13 };
    // The keypad's value for a number box with that title; nothing when
    // closed. The on-screen keypad by default.
    using TAskNumber = std::function<std::optional<double>(const QString& ATitle)>;

    explicit TfrmLabelPrinterSet(QWidget* AOwner, TLabelPrinterSetRules::TLibraryFactory AFactory = {});
    ~TfrmLabelPrinterSet() override;

    TLabelPrinterSetRules& Rules() { return *FRules; }
    void ShowLabelPrinterSetting(bool AUse, bool AReload);
    void ShowPicker(int32_t APicker);
    void prChoose(int32_t APicker, int32_t ARow, const QString& AText);
    void prShowTab(int32_t APage);
    void prSwitchUse(bool AUse);
    void prEditNumber(TLabelNumber ABox);
    void prSetAutoCut(bool AValue);
    void Img_PrintSaveClick();
    void Img_PrintTestClick();

    TAskNumber FAskNumber;

    TImage* Img_PrintY;
    TImage* Img_PrintN;
    QWidget* FUseArea;
    QLabel* LB_VendorValue;
    TImage* Img_General;
    TImage* Img_Advanced;
    QStackedWidget* PC_PrinterSetting;
    TPrinterConnectionArea* FConnection;
    TImage* Img_Top2Bottom;
    TImage* Img_Bottom2Top;
    TImage* Img_TearOff;
    TImage* Img_UseCutter;
    QLabel* LB_PaperTypeValue;
    QLabel* LB_SpeedValue;
    QLabel* Lb_DensityValue;
    std::array<QLineEdit*, cLabelNumberCount> FNumbers {};
    std::array<TImage*, cLabelNumberCount> FClearButtons {};
    TImage* Img_PrintTest;
    TImage* Img_PrintSave;
    TImage* Img_Print_Cancel;
    TDropDownPicker* Pan_Grid;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;

private:
    // A picker's value label, arrow and underline.
    struct TPickerControls
    {
        QLabel* FValue = nullptr;
        TImage* FArrow = nullptr;
        TImage* FLine = nullptr;
    };

    void prBuild();
    QWidget* fnBuildAdvancedPage();
    TPickerControls fnPicker(QWidget* AParent, const QString& AName, const QString& ACaption, const QRect& APlace,
        int32_t APicker);
    void prBuildNumber(QWidget* AParent, TLabelNumber ABox, const QRect& APlace);
    void prShowNumbers();
    void prShowPickerOpen(int32_t APicker, bool AOpen);
    void prLight(TImage* AImage, const QString& AStem, bool AOn);
    void prShowMessage(const QString& AText);

    std::unique_ptr<TLabelPrinterSetRules> FRules;
    std::array<TPickerControls, 4> FPickers {};
    QStringList FComPortList;
    QStringList FUSBList;
    QStringList FBaudRateList;
};
