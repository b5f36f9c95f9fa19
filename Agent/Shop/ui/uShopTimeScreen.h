#pragma once

#include <functional>
#include <memory>

#include <QDialog>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Shop/ui/uShopTimePicker.h"
#include "Platform/Messages.h"

class QTimer;
class TImage;
class TOutsidePressFilter;
class TShopBox;
struct TShopBoxOptions;

// What the business-hours and break-time screens share: a borderless
// 854 x 666 window centred on its owner with the shop box, the time picker,
// the wait spinner, the shop-list load and Save and Cancel. Each screen
// fills in its own rows, loads and save. Main thread only.
class TShopTimeScreen : public QDialog
{
    Q_OBJECT

public:
    using TPostRequest = std::function<void(std::unique_ptr<TRequestHttp>&)>;
    using TSendRequest = std::function<bool(const QString& url, const QString& request, QString& reply)>;

    THandle fnHandle() const { return FReceiver.fnHandle(); }
    QString PatStoNo() const;

    // Where the loads go (the request thread) and how a save is sent
    // (synchronously); tests replace them.
    TPostRequest FPostRequest;
    TSendRequest FSendRequest;

    TShopBox* FShopBox = nullptr;
    TShopTimePicker* FPicker = nullptr;
    TImage* Img_Save;
    TImage* Img_Cancel;

    void Img_CancelClick();

protected:
    TShopTimeScreen(QWidget* owner, const QString& name, const QString& title);

    // Builds the shop box and the picker with the screen's measures and
    // starts the shop list; the box starts the load timer once a shop is
    // known and runs the reset step on another shop.
    void prStart(TShopBoxOptions boxOptions, TShopTimePickerOptions pickerOptions, const QString& shopListTag);
    // Shows or closes the wait spinner over the screen.
    void ShowProgress(bool show, std::function<void()> startProc = {});
    void prPostRequest(const QString& body, const QString& url, int msg);
    void prShowMessage(const QString& text);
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

    // A reply message of the screen's own loads; false for other messages.
    virtual bool fnResponse(int msg, const QString& reply) = 0;
    virtual void prResetStep() = 0;
    virtual void prShowRows() = 0;
    // The panel of the weekday's row (1 Monday … 7 Sunday).
    virtual QWidget* fnRowPanel(int32_t row) const = 0;
    virtual void Img_SaveClick() = 0;

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void WMResponsePatStoList(const QString& reply);

    QString FShopListTag;
    std::function<void(int32_t row, TTimeBoxKind kind, int32_t value)> FChooseTime;
    TOutsidePressFilter* FOutsidePress = nullptr;
    TMessageReceiver FReceiver{this};
};
