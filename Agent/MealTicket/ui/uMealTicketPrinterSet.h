#pragma once

#include <array>
#include <cstdint>

#include <QStringList>
#include <QWidget>

#include "Agent/MealTicket/uMealTicketPrinterRules.h"

class QLabel;
class TDropDownPicker;
class TImage;
class TPrinterConnectionArea;

// "식권 프린터 설정": whether the meal-ticket printer is used, how it is
// reached, its form and three print options, saved to settings_printer.json
// and the store; a test ticket from the values on screen.
class TfrmMealTicketPrinterSet : public QWidget
{
    Q_OBJECT

public:
    // The drop-down list's owners.
    enum TPicker : int32_t { pkPort = 0, pkBaudRate = 1, pkComForm = 3, pkDevice = 4, pkUSBForm = 5, pkIpForm = 6 };
    // The option pairs: lit image on the left, the other on the right.
    enum TOption : int32_t { opUse = 0, opFontSize, opMenuName, opBarcode, opCount };

    explicit TfrmMealTicketPrinterSet(QWidget* AParent);
    ~TfrmMealTicketPrinterSet() override;

    void InitForm();
    // A fresh working copy from the store, shown.
    void RefreshForm();
    const TMealTicketPrinterRules& Rules() const { return FRules; }

    // A press on one side of an option pair (true: the "yes" side).
    void prOptionPressed(TOption AOption, bool AYes);
    void prKindPressed(int32_t APage);
    void ShowPicker(TPicker APicker);
    void prChoose(int32_t APicker, int32_t ARow, const QString& AText);
    void Img_PrintSaveClick();
    void Img_PrintTestClick();

    std::array<QLabel*, opCount> FCaptions {};
    std::array<TImage*, opCount> FYes {};
    std::array<TImage*, opCount> FNo {};
    QWidget* Pan_PrintOption;
    TPrinterConnectionArea* FConnection;
    std::array<QLabel*, 3> FFormValues {};
    std::array<TImage*, 3> FFormArrows {};
    std::array<TImage*, 3> FFormLines {};
    TDropDownPicker* Pan_Grid;
    TImage* Img_PrintTest;
    TImage* Img_PrintSave;
    QStringList FComPortList;
    QStringList FUSBList;
    QStringList FBaudRateList;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void prBuild();
    void prBuildOptions();
    void prBuildConnection();
    void prShowOption(TOption AOption, bool AYes, bool ALit);
    // A caption as wide as its text, 8 px, and its switch pair.
    int32_t fnOptionWidth(TOption AOption) const;
    // The option's caption at the left, its pair after it.
    void prPlaceOption(TOption AOption, int32_t ALeft);
    void prLayoutOptions();
    void ShowMealTicketPrinter();
    void ShowPrinterSetting(bool AUse, bool AReload);
    void UpdateSaveButton();
    void prPickerClosed(int32_t APicker);
    void prShowPickerOpen(TPicker APicker, bool AOpen);
    QLabel* fnPickerLabel(TPicker APicker) const;
    TImage* fnPickerArrow(TPicker APicker) const;
    TImage* fnPickerLine(TPicker APicker) const;

    TMealTicketPrinterRules FRules;
};
