/*
 * Builds the shop bar, a label with an arrow image, on the page, and a drop-down list beneath it.
 * Presses on any of the bar's three widgets reach the event filter and toggle the list.
 * fnApplyShopList reads a reply into FShops and takes the first shop as current. Opening the list
 * selects the current shop's row. Choosing a row updates the label and FPatStoNo, then emits
 * ShopChosen. The arrow image and its tag flip to "up" on opening and back to "down" on the list's
 * Closed signal.
 */
#include "uMealTicketShopPicker.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

#include "Agent/Common/uWindowLayout.h"
#include "Agent/Widgets/uDropDownPicker.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"

namespace {

// Row height and total list height, both handed to the picker through prSetMetrics.
constexpr int32_t cShopRowHeight = 36;
constexpr int32_t cShopListHeight = 183;

} // namespace

TMealTicketShopPicker::TMealTicketShopPicker(QWidget* APage, const QRect& APlace, const QString& AUnit)
    : QObject(APage)
    , FUnit(AUnit)
    , FPage(APage)
{
    Pan_PatStoCombo = new QWidget(APage);
    Pan_PatStoCombo->setObjectName(QStringLiteral("Pan_PatStoCombo"));
    Pan_PatStoCombo->setAttribute(Qt::WA_StyledBackground);
    Pan_PatStoCombo->setStyleSheet(QStringLiteral("#Pan_PatStoCombo { border: 1px solid #DDDDDD; border-radius: 6px; background: white; }"));
    Pan_PatStoCombo->setGeometry(APlace);
    // The label runs from x 10 to 42 pixels short of the right edge, which clears the 30-pixel
    // arrow placed at width - 38. The arrow is centred vertically, so a 44-high bar puts it at y
    // 7.
    Lb_Patsto = fnTextLabel(Pan_PatStoCombo, QStringLiteral("가게선택"), QRect(10, 2, APlace.width() - 52, APlace.height() - 4));
    Lb_Patsto->setObjectName(QStringLiteral("Lb_Patsto"));
    Img_DownCombo_Patsto = fnFixedImage(Pan_PatStoCombo, QStringLiteral("Img_DownCombo_Patsto"),
        QStringLiteral("IMG_SOLDOUT_DOWNCOMBO_OFF"), QRect(APlace.width() - 38, (APlace.height() - 30) / 2, 30, 30));
    prSetImageTag(Img_DownCombo_Patsto, 0);
    // All three bar widgets send their events to eventFilter, so a press anywhere on the bar
    // toggles the list.
    for (QWidget* control : { Pan_PatStoCombo, static_cast<QWidget*>(Lb_Patsto), static_cast<QWidget*>(Img_DownCombo_Patsto) })
        control->installEventFilter(this);
    Pan_PatStoList = new TDropDownPicker(APage);
    Pan_PatStoList->setObjectName(QStringLiteral("Pan_PatStoList"));
    Pan_PatStoList->prSetMetrics(cShopRowHeight, cShopListHeight);
    // Only the row index is used; the picker's owner and text arguments are ignored.
    connect(Pan_PatStoList, &TDropDownPicker::RowChosen, this, [this](int32_t, int32_t ARow, const QString&) { prChoose(ARow); });
    connect(Pan_PatStoList, &TDropDownPicker::Closed, this, [this] {
        Img_DownCombo_Patsto->setResName(QStringLiteral("IMG_SOLDOUT_DOWNCOMBO_OFF"));
        prSetImageTag(Img_DownCombo_Patsto, 0);
    });
}

bool TMealTicketShopPicker::fnApplyShopList(const QString& AReply)
{
    const std::optional<QList<TMealTicketShop>> shops = fnReadMealTicketShopList(FUnit, AReply);
    // A reply that does not read returns before FShops is touched, so the previous list and shop
    // stay in place.
    if (!shops)
        return false;
    FShops = *shops;
    // An empty list does replace FShops but keeps the old FPatStoNo, and prToggle then refuses to
    // open.
    if (FShops.isEmpty())
        return false;
    Lb_Patsto->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Lb_Patsto->setToolTip(FShops.first().FName);
    FPatStoNo = FShops.first().FPatStoNo;
    // With a single shop there is nothing to choose, so the bar hides; the label and FPatStoNo
    // still hold that shop.
    Pan_PatStoCombo->setVisible(FShops.size() > 1);
    prShowName(FShops.first().FName);
    return true;
}

void TMealTicketShopPicker::prShowName(const QString& AName)
{
    Lb_Patsto->setText(AName);
    prEllipsisLabel(Lb_Patsto);
}

int32_t TMealTicketShopPicker::fnListWidth() const
{
    QFont font(fnBuiltInFontName(QStringLiteral("Noto Sans KR")));
    font.setPixelSize(15);
    const QFontMetrics metrics(font);
    // Starting at -1 means an empty list falls back to the bar-derived width below.
    int32_t widest = -1;
    for (const TMealTicketShop& shop : FShops)
        widest = std::max(widest, int32_t(metrics.horizontalAdvance(shop.FName)) + 8);
    // The column is the widest name at 15 px plus 8, or the bar width minus the strip and 1,
    // whichever is larger. For a 300-wide bar with names at most 180 wide: max(188, 259) = 259, so
    // the list is 300 wide. The list is never narrower than the bar.
    const int32_t column = std::max(widest, int32_t(Pan_PatStoCombo->width()) - cScrollStripWidth - 1);
    return column + cScrollStripWidth + 1;
}

void TMealTicketShopPicker::prToggle()
{
    // A press while the list is open, whoever opened it, only closes it.
    if (Pan_PatStoList->Owner() != TDropDownPicker::cNoOwner) {
        Pan_PatStoList->prClose();
        return;
    }
    if (FShops.isEmpty())
        return;
    QStringList names;
    // Stays at row 0 when FPatStoNo matches none of the shops.
    int32_t selected = 0;
    for (int32_t row = 0; row < FShops.size(); ++row) {
        names.append(FShops.at(row).FName);
        if (FShops.at(row).FPatStoNo == FPatStoNo)
            selected = row;
    }
    Img_DownCombo_Patsto->setResName(QStringLiteral("IMG_SOLDOUT_UPCOMBO_OFF"));
    prSetImageTag(Img_DownCombo_Patsto, 1);
    // The list is a child of the page, so the bar's rectangle is converted to page coordinates.
    const QRect frame(Pan_PatStoCombo->mapTo(FPage, QPoint(0, 0)), Pan_PatStoCombo->size());
    Pan_PatStoList->prOpen(0, names, selected, 0, QRect(frame.topLeft(), QSize(fnListWidth(), frame.height())), false,
        { Pan_PatStoCombo, Lb_Patsto, Img_DownCombo_Patsto });
}

void TMealTicketShopPicker::prChoose(int32_t ARow)
{
    // Out-of-range rows are ignored and the list stays open.
    if (ARow < 0 || ARow >= FShops.size())
        return;
    prShowName(FShops.at(ARow).FName);
    FPatStoNo = FShops.at(ARow).FPatStoNo;
    Pan_PatStoList->prClose();
    Q_EMIT ShopChosen();
}

bool TMealTicketShopPicker::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Any mouse press on a watched widget (only the bar's three are watched) toggles the list and
    // is consumed. All other events pass on.
    if (AEvent->type() == QEvent::MouseButtonPress) {
        prToggle();
        return true;
    }
    return QObject::eventFilter(AWatched, AEvent);
}
