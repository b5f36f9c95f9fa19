/*
 * Builds and runs the shop drop-down on a screen: a framed name label with an arrow, and a hidden
 * panel holding a two-column table (name, hidden shop number) beside a column of scroll pictures.
 * fnShowShops fills the table, chooses the first row and starts the screen's load. A press on the
 * arrow or the label toggles the panel; whether it is open is kept in the arrow's tag. Choosing a
 * row sets the shop, closes the list, resets the screen under a redraw lock and loads again. The
 * scroll pictures move the table one row per press and are re-enabled after selection changes,
 * releases and opening.
 */
#include "uShopBox.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>

#include "Agent/Common/uWindowLayout.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uOutsidePressFilter.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uRedrawLock.h"
#include "Agent/Widgets/uScreenControls.h"

namespace {

constexpr int32_t cArrowSize = 30;
constexpr int32_t cScrollWidth = 32;
const QString cClosedArrow = QStringLiteral("IMG_SOLDOUT_DOWNCOMBO_OFF");
// The arrow points up while the list is open.
const QString cOpenArrow = QStringLiteral("IMG_SOLDOUT_UPCOMBO_OFF");

} // namespace

int32_t fnShopNameWidth(const QString& name)
{
    QFont font(fnBuiltInFontName(QStringLiteral("Noto Sans KR")));
    font.setPixelSize(15);
    // For example, a name measuring 120 pixels gives 122.
    return QFontMetrics(font).boundingRect(QRect(0, 0, 0, 0), Qt::AlignLeft | Qt::TextSingleLine, name).width() + 2;
}

TShopBox::TShopBox(QWidget* screen, TShopBoxOptions options)
    : QObject(screen)
    , FScreen(screen)
    , FOptions(std::move(options))
{
    const QRect place = FOptions.FPlace;
    Sh_Patsto = new QWidget(screen);
    Sh_Patsto->setObjectName(QStringLiteral("Sh_Patsto"));
    Sh_Patsto->setAttribute(Qt::WA_StyledBackground);
    Sh_Patsto->setStyleSheet(QStringLiteral("#Sh_Patsto { border: 1px solid #dddddd; background: white; }"));
    Sh_Patsto->setGeometry(place);
    // Starts 10 pixels inside the frame and leaves room for the arrow plus a margin; the 1-pixel
    // insets keep the frame's border visible.
    Lb_Patsto = fnTextLabel(screen, QStringLiteral("가게 선택"), QRect(place.left() + 10, place.top() + 1, place.width() - cArrowSize - 16, place.height() - 2));
    Lb_Patsto->setObjectName(QStringLiteral("Lb_Patsto"));
    Lb_Patsto->installEventFilter(this);
    // Right-aligned 2 pixels inside the frame and centred vertically: a frame 40 pixels high puts
    // the arrow 5 pixels below its top.
    Img_DownCombo_Patsto = fnFixedImage(screen, QStringLiteral("Img_DownCombo_Patsto"), cClosedArrow,
        QRect(place.right() - cArrowSize - 2, place.top() + (place.height() - cArrowSize) / 2, cArrowSize, cArrowSize));
    // Tag 0 means closed; fnListOpen reads it.
    prSetImageTag(Img_DownCombo_Patsto, 0);
    // Acts on the press, not on a completed click.
    connect(Img_DownCombo_Patsto, &TImage::MouseDown, this, &TShopBox::prToggleList);

    Pan_PatStoList = new QWidget(screen);
    Pan_PatStoList->setObjectName(QStringLiteral("Pan_PatStoList"));
    Pan_PatStoList->setAttribute(Qt::WA_StyledBackground);
    Pan_PatStoList->setStyleSheet(QStringLiteral("#Pan_PatStoList { border: 1px solid #dddddd; background: white; }"));
    grdPatstoList = new QTableWidget(Pan_PatStoList);
    grdPatstoList->setObjectName(QStringLiteral("grdPatstoList"));
    grdPatstoList->setColumnCount(2);
    // The shop number rides along unseen.
    grdPatstoList->setColumnHidden(1, true);
    grdPatstoList->horizontalHeader()->hide();
    grdPatstoList->verticalHeader()->hide();
    // 36-pixel rows times 5 visible rows make 180, the default list height.
    grdPatstoList->verticalHeader()->setDefaultSectionSize(cRowHeight);
    grdPatstoList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bars are hidden, but their value still tracks the top row that prScroll moves.
    grdPatstoList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdPatstoList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPatstoList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPatstoList->setSelectionMode(QAbstractItemView::SingleSelection);
    grdPatstoList->setShowGrid(false);
    grdPatstoList->setFrameShape(QFrame::NoFrame);
    grdPatstoList->viewport()->setCursor(Qt::PointingHandCursor);
    connect(grdPatstoList, &QTableWidget::cellClicked, this, [this](int row, int) { prChooseShop(row); });
    connect(grdPatstoList, &QTableWidget::itemSelectionChanged, this, &TShopBox::prSetScrollButtons);
    Pan_Scroll_Patsto = new QWidget(Pan_PatStoList);
    Pan_Scroll_Patsto->setObjectName(QStringLiteral("Pan_Scroll_Patsto"));
    Img_Scroll_Up_Patsto = fnStemImage(Pan_Scroll_Patsto, QStringLiteral("Img_Scroll_Up_Patsto"), FOptions.FScrollStem + QStringLiteral("_UP"),
        QRect(1, 1, cArrowSize, cArrowSize), true);
    Img_Scroll_Down_Patsto = fnStemImage(Pan_Scroll_Patsto, QStringLiteral("Img_Scroll_Down_Patsto"),
        FOptions.FScrollStem + QStringLiteral("_DOWN"), QRect(1, 0, cArrowSize, cArrowSize), true);
    for (TImage* image : {Img_Scroll_Up_Patsto, Img_Scroll_Down_Patsto}) {
        image->setEnabled(!FOptions.FScrollDisabledAtStart);
        // Re-evaluated after each release, once the press has scrolled.
        connect(image, &TImage::MouseUp, this, &TShopBox::prSetScrollButtons);
    }
    connect(Img_Scroll_Up_Patsto, &TImage::MouseDown, this, [this] { prScroll(-1); });
    connect(Img_Scroll_Down_Patsto, &TImage::MouseDown, this, [this] { prScroll(1); });
    Pan_PatStoList->hide();

    tmPatSto = new QTimer(this);
    tmPatSto->setSingleShot(true);
    tmPatSto->setInterval(1);

    // Hidden until fnShowShops finds more than one shop.
    for (QWidget* control : {Sh_Patsto, static_cast<QWidget*>(Lb_Patsto), static_cast<QWidget*>(Img_DownCombo_Patsto)})
        control->hide();
    Lb_Patsto->setText(QStringLiteral("가게선택"));
}

bool TShopBox::fnShowShops(const QList<TShopBoxRow>& rows)
{
    {
        // Blocks signals while refilling, so the selection handler does not run on a half-filled
        // table; the scope ends the block before the shop is chosen.
        const QSignalBlocker blocker(grdPatstoList);
        grdPatstoList->clearContents();
        grdPatstoList->setRowCount(int(rows.size()));
        int32_t widest = 0;
        for (int row = 0; row < rows.size(); ++row) {
            grdPatstoList->setItem(row, 0, new QTableWidgetItem(rows.at(row).FName));
            grdPatstoList->setItem(row, 1, new QTableWidgetItem(rows.at(row).FPatStoNo));
            widest = std::max(widest, FOptions.FNameWidth(rows.at(row).FName));
        }
        if (widest > 0) {
            // At least the frame's width minus the scroll column and the 2 border pixels: with a
            // 250-pixel frame and a widest name of 150, the column is 216 and the panel 250; a
            // widest name of 300 makes the panel 334, wider than the frame.
            const int32_t nameWidth = std::max(widest, Sh_Patsto->width() - cScrollWidth - 2);
            grdPatstoList->setColumnWidth(0, nameWidth);
            Pan_PatStoList->resize(nameWidth + cScrollWidth + 2, Pan_PatStoList->height());
        }
    }
    // With no rows the table is left cleared, the box hidden, and no load starts.
    if (rows.isEmpty())
        return false;
    Lb_Patsto->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // With a single shop it is chosen here and its number set while the box stays hidden.
    prSetChosen(0);
    if (rows.size() > 1) {
        for (QWidget* control : {Sh_Patsto, static_cast<QWidget*>(Lb_Patsto), static_cast<QWidget*>(Img_DownCombo_Patsto)})
            control->show();
    }
    if (FOptions.FLoad)
        FOptions.FLoad();
    return true;
}

void TShopBox::prSetChosen(int32_t row)
{
    const QString name = grdPatstoList->item(row, 0)->text();
    Lb_Patsto->setText(name);
    Lb_Patsto->setToolTip(name);
    // Elided only when there are several rows, that is, when the box is on screen.
    if (grdPatstoList->rowCount() > 1)
        prEllipsisLabel(Lb_Patsto);
    FPatStoNo = grdPatstoList->item(row, 1)->text();
}

bool TShopBox::fnListOpen() const
{
    return fnImageTag(Img_DownCombo_Patsto) == 1;
}

void TShopBox::prToggleList()
{
    if (fnListOpen()) {
        prCloseList();
        return;
    }
    // An empty table never opens.
    if (grdPatstoList->rowCount() < 1)
        return;
    Img_DownCombo_Patsto->setResName(cOpenArrow);
    Img_DownCombo_Patsto->setResDownName(cOpenArrow);
    prSetImageTag(Img_DownCombo_Patsto, 1);
    const QRect frame = Sh_Patsto->geometry();
    // Never narrower than the frame, but kept wider when fnShowShops sized it for long names.
    const int32_t width = std::max(Pan_PatStoList->width(), frame.width());
    // The panel hangs directly below the frame.
    Pan_PatStoList->setGeometry(frame.left(), frame.top() + frame.height(), width, FOptions.FListHeight);
    grdPatstoList->setGeometry(1, 1, width - cScrollWidth - 2, FOptions.FListHeight - 2);
    // Stretches the name column to fill the table when the names are narrower.
    if (grdPatstoList->columnWidth(0) < grdPatstoList->width())
        grdPatstoList->setColumnWidth(0, grdPatstoList->width());
    Pan_Scroll_Patsto->setGeometry(width - cScrollWidth - 1, 1, cScrollWidth, FOptions.FListHeight - 2);
    // At the bottom of the scroll column: with a list height of 180 the column is 178 high, so the
    // arrow sits at 147.
    Img_Scroll_Down_Patsto->move(1, Pan_Scroll_Patsto->height() - cArrowSize - 1);
    prSetScrollButtons();
    Pan_PatStoList->show();
    // Raised so it draws over the screen's other controls below the box.
    Pan_PatStoList->raise();
}

void TShopBox::prCloseList()
{
    Img_DownCombo_Patsto->setResName(cClosedArrow);
    Img_DownCombo_Patsto->setResDownName(cClosedArrow);
    prSetImageTag(Img_DownCombo_Patsto, 0);
    Pan_PatStoList->hide();
}

void TShopBox::prScroll(int32_t delta)
{
    QScrollBar* bar = grdPatstoList->verticalScrollBar();
    const int32_t top = bar->value();
    // The value counts rows, because the view scrolls per item by default: with 8 rows and 5
    // visible, the top row stays between 0 and 3.
    if (delta < 0 && top > 0)
        bar->setValue(top - 1);
    else if (delta > 0 && top < grdPatstoList->rowCount() - cVisibleRows)
        bar->setValue(top + 1);
}

void TShopBox::prSetScrollButtons()
{
    const TScrollButtonsState state = fnGridScrollButtons(cVisibleRows * cRowHeight, cRowHeight, grdPatstoList->rowCount(),
        grdPatstoList->verticalScrollBar()->value());
    Img_Scroll_Up_Patsto->setEnabled(state.FUpEnabled);
    Img_Scroll_Down_Patsto->setEnabled(state.FDownEnabled);
}

void TShopBox::prChooseShop(int32_t row)
{
    // Ignores rows outside the table.
    if (row < 0 || row >= grdPatstoList->rowCount())
        return;
    prSetChosen(row);
    prCloseList();
    {
        // Drawing is held only while the reset changes the screen and resumes before the load
        // starts.
        const TRedrawLock lock(FScreen);
        if (FOptions.FReset)
            FOptions.FReset();
    }
    if (FOptions.FLoad)
        FOptions.FLoad();
}

bool TShopBox::fnKeepsListOpen(QWidget* widget) const
{
    // The name label, the arrow and the open panel keep it open; the frame itself is not among
    // them.
    return fnIsWithin(widget, {Lb_Patsto, Img_DownCombo_Patsto, Pan_PatStoList});
}

bool TShopBox::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left press on the name label toggles; the event still passes on to the label.
    if (watched == Lb_Patsto && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        prToggleList();
    return QObject::eventFilter(watched, event);
}
