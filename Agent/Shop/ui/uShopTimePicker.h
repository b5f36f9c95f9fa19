#pragma once

#include <array>
#include <cstdint>

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include "Agent/Widgets/uQXImage.h"

class QLabel;
class QTableWidget;
class QWidget;

// The four time boxes of a weekday row; "mm" names the hour, "dd" the minute.
enum TTimeBoxKind { tbStartHour = 0, tbStartMinute = 1, tbEndHour = 2, tbEndMinute = 3 };
constexpr int32_t cTimeBoxKinds = 4;

// One box: a frame, the label showing the value, the drop-down arrow.
struct TTimeBox
{
    QWidget* FFrame = nullptr;
    QLabel* FLabel = nullptr;
    TImage* FArrow = nullptr;
};

// What differs between the business-hours and break-time screens.
struct TShopTimePickerOptions
{
    int32_t FPanelHeight = 206;
    QString FScrollStem;  // "<stem>_UP_OFF", "_ON" pressed, "_DISABLE"
    bool FScrollDisabledAtStart = false;
};

// The hour and minute pickers of a shop-time screen: the boxes of its seven
// rows (Sh_/Lb_/Img_ + Smm, Sdd, Emm, Edd + the row's digit) and the one
// floating list Pan_DayList that opens beside the pressed box with the
// start hours (grdDay1), the end hours after the row's start (grdDay2) or
// the minutes (grdTime). At most one box is open. Main thread only.
class TShopTimePicker : public QObject
{
    Q_OBJECT

public:
    TShopTimePicker(QWidget* screen, TShopTimePickerOptions options);

    // Builds the box of the row (1 to 7) inside the parent at the place.
    TTimeBox& fnAddBox(int32_t row, TTimeBoxKind kind, QWidget* parent, const QRect& place);
    const TTimeBox& Box(int32_t row, TTimeBoxKind kind) const;
    void prSetTexts(int32_t row, const QString& startHour, const QString& startMinute, const QString& endHour,
        const QString& endMinute);

    // A press on a box's arrow or label: opens its list or closes it.
    void prToggle(QWidget* control);
    // A click on a row of the shown list; ignored while no box is open.
    void prChoose(int32_t listRow);
    void prClose();
    void prScroll(int32_t delta);
    bool fnOpen() const;
    bool fnKeepsOpen(QWidget* widget) const;
    TImage* SelectCombo() const { return FSelectCombo; }
    QTableWidget* fnShownGrid() const;

    QWidget* Pan_DayList;
    QTableWidget* grdDay1;
    QTableWidget* grdDay2;
    QTableWidget* grdTime;
    QWidget* Pan_Scroll_Combo;
    TImage* Img_ComboUp;
    TImage* Img_ComboDown;

Q_SIGNALS:
    // A value was chosen in the row's box; the box has closed.
    void Chosen(int32_t row, TTimeBoxKind kind, int32_t value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableWidget* fnGrid(const QString& name);
    void prFill(QTableWidget* grid, const QStringList& items);
    void prSetScrollButtons();
    // The row and kind of a box's control, read from the digit and the
    // letters of its name.
    bool fnFindBox(const QWidget* control, int32_t& row, TTimeBoxKind& kind) const;

    QWidget* FScreen;
    TShopTimePickerOptions FOptions;
    std::array<std::array<TTimeBox, cTimeBoxKinds>, 7> FBoxes;
    QPointer<TImage> FSelectCombo;
};

// The row number at the end of a control's name; 0 without one.
int32_t fnRowOfControlName(const QString& name);
