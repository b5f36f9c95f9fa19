#pragma once

#include <cstdint>
#include <functional>

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

class QLabel;
class QTableWidget;
class QTimer;
class QWidget;
class TImage;

// One shop of the business's list.
struct TShopBoxRow
{
    QString FName;
    QString FPatStoNo;
};

// The width a shop name takes in the list: the built-in "Noto Sans KR" at
// 15 pixels, plus 2.
int32_t fnShopNameWidth(const QString& name);

// What differs between the screens that carry the shop box.
struct TShopBoxOptions
{
    QRect FPlace;                  // the box's frame in the screen
    int32_t FListHeight = 180;     // of the opened list
    QString FScrollStem;           // "<stem>_OFF", "_ON" pressed, "_DISABLE"
    bool FScrollDisabledAtStart = false;
    std::function<int32_t(const QString&)> FNameWidth = &fnShopNameWidth;
    // Starts the screen's load of the chosen shop (its load timer).
    std::function<void()> FLoad;
    // Clears what the screen showed of the shop before.
    std::function<void()> FReset;
};

// The shop box of the shop-settings screens: the chosen shop's name with a
// drop-down list of the business's shops. A business with one shop never
// sees it; the first shop is taken without asking. Its controls are children
// of the screen, named as every such screen names them. Main thread only.
class TShopBox : public QObject
{
    Q_OBJECT

public:
    static constexpr int32_t cRowHeight = 36;
    static constexpr int32_t cVisibleRows = 5;

    TShopBox(QWidget* screen, TShopBoxOptions options);

    // The reply's shops in their order; false when there are none (the
    // screen stays without a shop). Otherwise the first is chosen, the box
    // shows when there are several, and the screen's load starts.
    bool fnShowShops(const QList<TShopBoxRow>& rows);
    // A press on the name or the arrow: opens or closes the list.
    void prToggleList();
    // A click on a row of the list: that shop is chosen, the screen reset
    // and loaded again, the same shop too.
    void prChooseShop(int32_t row);
    void prCloseList();
    void prScroll(int32_t delta);
    bool fnListOpen() const;
    // Whether a press on the widget leaves the list open.
    bool fnKeepsListOpen(QWidget* widget) const;
    QString PatStoNo() const { return FPatStoNo; }

    QWidget* Sh_Patsto;
    QLabel* Lb_Patsto;
    TImage* Img_DownCombo_Patsto;
    QWidget* Pan_PatStoList;
    QTableWidget* grdPatstoList;
    QWidget* Pan_Scroll_Patsto;
    TImage* Img_Scroll_Up_Patsto;
    TImage* Img_Scroll_Down_Patsto;
    QTimer* tmPatSto;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prSetChosen(int32_t row);
    void prSetScrollButtons();

    QWidget* FScreen;
    TShopBoxOptions FOptions;
    QString FPatStoNo;
};
