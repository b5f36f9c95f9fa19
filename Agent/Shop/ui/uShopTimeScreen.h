#pragma once

#include <functional>

#include "Agent/Shop/ui/uShopScreenBase.h"
#include "Agent/Shop/ui/uShopTimePicker.h"

class QTimer;
class TImage;
struct TShopBoxOptions;

// What the business-hours and break-time screens add to the shop screens:
// an 854 x 666 window with the time picker and Save and Cancel. Each screen
// fills in its own rows, loads and save. Main thread only.
class TShopTimeScreen : public TShopScreenBase
{
    Q_OBJECT

public:
    TShopTimePicker* FPicker = nullptr;
    TImage* Img_Save;
    TImage* Img_Cancel;

    void Img_CancelClick();

protected:
    TShopTimeScreen(QWidget* owner, const QString& name, const QString& title);

    // Builds the picker with the screen's measures and the shop box, and
    // starts the shop list; the box starts the load timer once a shop is
    // known and runs the reset step on another shop.
    void prStart(TShopBoxOptions boxOptions, TShopTimePickerOptions pickerOptions, const QString& shopListTag);
    // A one-shot 1 ms timer that opens the spinner and posts the request.
    QTimer* fnLoadTimer(std::function<void()> request);

    // The screen's rules (their prChooseStartHour … prChooseEndMinute) take
    // the times chosen in the picker; the rows are shown again after each.
    template <class TRules>
    void prSetTimeRules(TRules& rules)
    {
        FChooseTime = [&rules](int32_t row, TTimeBoxKind kind, int32_t value) {
            switch (kind) {
            case tbStartHour:
                rules.prChooseStartHour(row, value);
                break;
            case tbStartMinute:
                rules.prChooseStartMinute(row, value);
                break;
            case tbEndHour:
                rules.prChooseEndHour(row, value);
                break;
            case tbEndMinute:
                rules.prChooseEndMinute(row, value);
                break;
            }
        };
    }
    // What every reset does to the rows: their four boxes empty, their
    // panels hidden.
    void prClearRows();

    // Every failed load of the screen closes the spinner.
    void WMResponseError(int failedMsg) override;

    virtual void prResetStep() = 0;
    virtual void prShowRows() = 0;
    // The panel of the weekday's row (1 Monday … 7 Sunday).
    virtual QWidget* fnRowPanel(int32_t row) const = 0;
    virtual void Img_SaveClick() = 0;

private:
    std::function<void(int32_t row, TTimeBoxKind kind, int32_t value)> FChooseTime;
};
