/*
 * A single panel serves several pickers in turn. prOpen records the owner, places the panel at the
 * anchor, fills the grid and scrolls to the requested row. A row click reads the owner and text,
 * closes the panel, then emits RowChosen. An application-wide event filter closes the panel on any
 * left press outside it and the owner's controls. prClose resets the owner to cNoOwner, which
 * makes repeated closes harmless. The arrows step the vertical scroll bar, and their enabled state
 * follows every change of its value.
 */
#include "uDropDownPicker.h"

#include <algorithm>

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>

#include "Agent/Widgets/uQXImage.h"

namespace {

constexpr int32_t cArrowWidth = 40;
constexpr int32_t cArrowHeight = 30;

// The normal and pressed pictures are both the "_ON" variant; only the disabled state looks
// different.
TImage* fnArrow(QWidget* parent, const QString& stem)
{
    auto* image = new TImage(parent);
    image->setResName(stem + QStringLiteral("_ON"));
    image->setResDownName(stem + QStringLiteral("_ON"));
    image->setResDisableName(stem + QStringLiteral("_DISABLE"));
    return image;
}

} // namespace

TDropDownPicker::TDropDownPicker(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Pan_Grid"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#Pan_Grid { background: white; border: 1px solid #dddddd; }"));
    grdList = new QTableWidget(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setColumnCount(1);
    grdList->horizontalHeader()->hide();
    grdList->verticalHeader()->hide();
    grdList->verticalHeader()->setDefaultSectionSize(cRowHeight);
    grdList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdList->setSelectionMode(QAbstractItemView::SingleSelection);
    grdList->setShowGrid(false);
    grdList->setFrameShape(QFrame::NoFrame);
    grdList->viewport()->setCursor(Qt::PointingHandCursor);
    Img_ComboUp = fnArrow(this, QStringLiteral("IMG_SCROLL_UP"));
    Img_ComboUp->setObjectName(QStringLiteral("Img_ComboUp"));
    Img_ComboDown = fnArrow(this, QStringLiteral("IMG_SCROLL_DOWN"));
    Img_ComboDown->setObjectName(QStringLiteral("Img_ComboDown"));
    // Each press moves the bar one step; prSetScrollButtons then runs through the valueChanged
    // connection below.
    connect(Img_ComboUp, &TImage::MouseDown, this, [this] { prScroll(-1); });
    connect(Img_ComboDown, &TImage::MouseDown, this, [this] { prScroll(1); });
    connect(grdList, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (row < 0)
            return;
        // Read before prClose, which resets FOwner to cNoOwner; read afterwards, the owner would
        // be lost.
        const int32_t owner = FOwner;
        const QString text = grdList->item(row, 0) ? grdList->item(row, 0)->text() : QString();
        prClose();
        Q_EMIT RowChosen(owner, row, text);
    });
    // The arrows follow every move of the list, whether from the arrows, the wheel, the keyboard
    // or prOpen.
    connect(grdList->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { prSetScrollButtons(); });
    hide();
    // Installed on the whole application so that presses in any window reach eventFilter; removed
    // again in the destructor.
    qApp->installEventFilter(this);
}

TDropDownPicker::~TDropDownPicker()
{
    qApp->removeEventFilter(this);
}

void TDropDownPicker::prOpen(int32_t AOwner, const QStringList& AItems, int32_t ASelected, int32_t ATopRow,
    const QRect& AAnchor, bool AAbove, const QList<QWidget*>& AOwnerControls)
{
    FOwner = AOwner;
    // Kept as QPointer, so a control deleted while the list is open becomes null and fnKeepsOpen
    // skips it.
    FOwnerControls.clear();
    for (QWidget* control : AOwnerControls)
        FOwnerControls.append(control);
    // With an anchor at top 100, height 30 (bottom() 129) and a panel 206 high: below gives top
    // 130, just under the anchor; above gives top -106.
    const int32_t top = AAbove ? AAnchor.top() - FPanelHeight : AAnchor.bottom() + 1;
    setGeometry(AAnchor.left(), top, AAnchor.width(), FPanelHeight);
    // The grid is inset one pixel for the border and leaves room for the arrows: an anchor 300
    // wide gives a grid 258 wide, with the arrows at x 259.
    grdList->setGeometry(1, 1, width() - cArrowWidth - 2, FPanelHeight - 2);
    grdList->setColumnWidth(0, grdList->width());
    Img_ComboUp->setGeometry(width() - cArrowWidth - 1, 1, cArrowWidth, cArrowHeight);
    Img_ComboDown->setGeometry(width() - cArrowWidth - 1, FPanelHeight - cArrowHeight - 1, cArrowWidth, cArrowHeight);
    grdList->clearContents();
    grdList->setRowCount(int(AItems.size()));
    for (int row = 0; row < AItems.size(); ++row)
        grdList->setItem(row, 0, new QTableWidgetItem(AItems.at(row)));
    if (!AItems.isEmpty())
        grdList->selectRow(ASelected);
    show();
    raise();
    // QScrollBar clamps ATopRow to its range; the explicit prSetScrollButtons covers the case
    // where the value does not change and no signal fires.
    grdList->verticalScrollBar()->setValue(ATopRow);
    prSetScrollButtons();
}

void TDropDownPicker::prSetMetrics(int32_t ARowHeight, int32_t APanelHeight)
{
    // The row height applies at once; the panel height takes effect only at the next prOpen.
    grdList->verticalHeader()->setDefaultSectionSize(ARowHeight);
    FPanelHeight = APanelHeight;
}

void TDropDownPicker::prClose()
{
    // A closed list does nothing here, so Closed is emitted once per opening; FOwner is cleared
    // before the signal, so handlers see the list already closed.
    if (FOwner == cNoOwner)
        return;
    const int32_t owner = FOwner;
    FOwner = cNoOwner;
    hide();
    Q_EMIT Closed(owner);
}

int32_t TDropDownPicker::TopRow() const
{
    return grdList->verticalScrollBar()->value();
}

void TDropDownPicker::prScroll(int32_t ADelta)
{
    QScrollBar* bar = grdList->verticalScrollBar();
    bar->setValue(bar->value() + ADelta);
}

void TDropDownPicker::prSetScrollButtons()
{
    const QScrollBar* bar = grdList->verticalScrollBar();
    // When every row fits, the maximum is 0 and both arrows are disabled.
    Img_ComboUp->setEnabled(bar->value() > bar->minimum());
    Img_ComboDown->setEnabled(bar->value() < bar->maximum());
}

bool TDropDownPicker::fnKeepsOpen(QWidget* AWidget) const
{
    // No widget under the press, such as a press outside every window of the application, closes
    // the list.
    if (!AWidget)
        return false;
    if (AWidget == this || isAncestorOf(AWidget))
        return true;
    return std::any_of(FOwnerControls.cbegin(), FOwnerControls.cend(),
        [AWidget](const QPointer<QWidget>& control) { return control && (control == AWidget || control->isAncestorOf(AWidget)); });
}

bool TDropDownPicker::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Only when open, and only for widget receivers: the press is not handled a second time at the
    // QWindow it also passes through.
    if (FOwner != cNoOwner && AEvent->type() == QEvent::MouseButtonPress && AWatched->isWidgetType()) {
        const auto* press = static_cast<QMouseEvent*>(AEvent);
        if (press->button() == Qt::LeftButton && !fnKeepsOpen(QApplication::widgetAt(press->globalPosition().toPoint())))
            prClose();
    }
    // The press is never consumed, so a click on another control both closes the list and acts on
    // that control.
    return QWidget::eventFilter(AWatched, AEvent);
}
