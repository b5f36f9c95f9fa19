#include "uShopTimeScreen.h"

#include <QTimer>

#include "Agent/Widgets/uOutsidePressFilter.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Widgets/uShopBox.h"
#include "Agent/Shop/uShopTime.h"

namespace {

constexpr int32_t cWidth = 854;
constexpr int32_t cHeight = 666;
constexpr int32_t cButtonHeight = 80;

} // namespace

TShopTimeScreen::TShopTimeScreen(QWidget* owner, const QString& name, const QString& title)
    : TShopScreenBase(owner, name, title, QSize(cWidth, cHeight))
{
    Img_Cancel = fnStemImage(this, QStringLiteral("Img_Cancel"), QStringLiteral("IMG_CANCELPOPUP"),
        QRect(0, cHeight - cButtonHeight, cWidth / 2, cButtonHeight));
    Img_Save = fnStemImage(this, QStringLiteral("Img_Save"), QStringLiteral("IMG_SAVEPOPUP"),
        QRect(cWidth / 2, cHeight - cButtonHeight, cWidth - cWidth / 2, cButtonHeight));
    connect(Img_Cancel, &TImage::Click, this, &TShopTimeScreen::Img_CancelClick);
    connect(Img_Save, &TImage::Click, this, [this] { Img_SaveClick(); });
}

void TShopTimeScreen::prStart(TShopBoxOptions boxOptions, TShopTimePickerOptions pickerOptions, const QString& shopListTag)
{
    // The picker first, so that the form style reaches it too.
    FPicker = new TShopTimePicker(this, std::move(pickerOptions));
    connect(FPicker, &TShopTimePicker::Chosen, this, [this](int32_t row, TTimeBoxKind kind, int32_t value) {
        if (FChooseTime)
            FChooseTime(row, kind, value);
        prShowRows();
    });
    boxOptions.FReset = [this] {
        prResetStep();
        FPicker->prClose();
    };
    prStartShops(std::move(boxOptions), shopListTag, this);
    fnCloseListsOnOutsidePress()->prAdd({[this] { return isVisible() && FPicker->fnOpen(); }, [this](QWidget* widget) { return FPicker->fnKeepsOpen(widget); },
        [this] { FPicker->prClose(); }});
}

void TShopTimeScreen::prClearRows()
{
    for (int32_t row = 1; row <= cWeekdayCount; ++row) {
        FPicker->prSetTexts(row, QString(), QString(), QString(), QString());
        fnRowPanel(row)->hide();
    }
}

QTimer* TShopTimeScreen::fnLoadTimer(std::function<void()> request)
{
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(1);
    connect(timer, &QTimer::timeout, this, [this, request = std::move(request)] { ShowProgress(true, request); });
    return timer;
}

void TShopTimeScreen::WMResponseError(int)
{
    ShowProgress(false);
}

void TShopTimeScreen::Img_CancelClick()
{
    close();
}
