#include "uShopTimePicker.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>

#include "Agent/Common/uWindowLayout.h"
#include "Agent/Widgets/uOutsidePressFilter.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Shop/uShopTime.h"

namespace {

constexpr int32_t cRowHeight = 34;
constexpr int32_t cArrowSize = 30;
constexpr int32_t cScrollWidth = 32;
const QString cClosedArrow = QStringLiteral("IMG_DOWN_COMBO_OFF");
const QString cOpenArrow = QStringLiteral("IMG_UP_COMBO_OFF");
// The letters of each kind's control names, by TTimeBoxKind.
const std::array<const char*, cTimeBoxKinds> cBoxNames{"Smm", "Sdd", "Emm", "Edd"};

void prSetArrow(TImage* arrow, bool open)
{
    const QString picture = open ? cOpenArrow : cClosedArrow;
    arrow->setResName(picture);
    arrow->setResDownName(picture);
    prSetImageTag(arrow, open ? 1 : 0);
}

} // namespace

int32_t fnRowOfControlName(const QString& name)
{
    qsizetype start = name.size();
    while (start > 0 && name.at(start - 1).isDigit())
        --start;
    return name.mid(start).toInt();
}

TShopTimePicker::TShopTimePicker(QWidget* screen, TShopTimePickerOptions options)
    : QObject(screen)
    , FScreen(screen)
    , FOptions(std::move(options))
{
    Pan_DayList = new QWidget(screen);
    Pan_DayList->setObjectName(QStringLiteral("Pan_DayList"));
    Pan_DayList->setAttribute(Qt::WA_StyledBackground);
    Pan_DayList->setStyleSheet(QStringLiteral("#Pan_DayList { border: 1px solid #bbbbbb; background: white; }"));
    grdDay1 = fnGrid(QStringLiteral("grdDay1"));
    grdDay2 = fnGrid(QStringLiteral("grdDay2"));
    grdTime = fnGrid(QStringLiteral("grdTime"));
    prFill(grdDay1, fnStartHourList());
    prFill(grdTime, fnMinuteList());
    Pan_Scroll_Combo = new QWidget(Pan_DayList);
    Pan_Scroll_Combo->setObjectName(QStringLiteral("Pan_Scroll_Combo"));
    Img_ComboUp = fnStemImage(Pan_Scroll_Combo, QStringLiteral("Img_ComboUp"), FOptions.FScrollStem + QStringLiteral("_UP"),
        QRect(1, 1, cArrowSize, cArrowSize), true);
    Img_ComboDown = fnStemImage(Pan_Scroll_Combo, QStringLiteral("Img_ComboDown"), FOptions.FScrollStem + QStringLiteral("_DOWN"),
        QRect(1, 0, cArrowSize, cArrowSize), true);
    for (TImage* image : {Img_ComboUp, Img_ComboDown}) {
        image->setEnabled(!FOptions.FScrollDisabledAtStart);
        connect(image, &TImage::MouseUp, this, &TShopTimePicker::prSetScrollButtons);
    }
    connect(Img_ComboUp, &TImage::MouseDown, this, [this] { prScroll(-1); });
    connect(Img_ComboDown, &TImage::MouseDown, this, [this] { prScroll(1); });
    Pan_DayList->setProperty("tag", 0);
    Pan_DayList->hide();
}

QTableWidget* TShopTimePicker::fnGrid(const QString& name)
{
    auto* grid = new QTableWidget(Pan_DayList);
    grid->setObjectName(name);
    grid->setColumnCount(1);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(cRowHeight);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setShowGrid(false);
    grid->setFrameShape(QFrame::NoFrame);
    grid->viewport()->setCursor(Qt::PointingHandCursor);
    grid->hide();
    connect(grid, &QTableWidget::cellClicked, this, [this](int row, int) { prChoose(row); });
    connect(grid, &QTableWidget::itemSelectionChanged, this, &TShopTimePicker::prSetScrollButtons);
    return grid;
}

void TShopTimePicker::prFill(QTableWidget* grid, const QStringList& items)
{
    const QSignalBlocker blocker(grid);
    grid->clearContents();
    grid->setRowCount(int(items.size()));
    for (int row = 0; row < items.size(); ++row) {
        auto* item = new QTableWidgetItem(items.at(row));
        item->setTextAlignment(Qt::AlignCenter);
        grid->setItem(row, 0, item);
    }
}

TTimeBox& TShopTimePicker::fnAddBox(int32_t row, TTimeBoxKind kind, QWidget* parent, const QRect& place)
{
    const QString suffix = QLatin1String(cBoxNames[static_cast<size_t>(kind)]) + QString::number(row);
    TTimeBox& box = FBoxes.at(static_cast<size_t>(row - 1)).at(static_cast<size_t>(kind));
    box.FFrame = new QWidget(parent);
    box.FFrame->setObjectName(QStringLiteral("Sh_") + suffix);
    box.FFrame->setAttribute(Qt::WA_StyledBackground);
    box.FFrame->setStyleSheet(QStringLiteral("#Sh_%1 { border: 1px solid #dddddd; background: white; }").arg(suffix));
    box.FFrame->setGeometry(place);
    box.FLabel = fnTextLabel(parent, QString(), QRect(place.left() + 8, place.top() + 1, place.width() - cArrowSize - 12, place.height() - 2));
    box.FLabel->setObjectName(QStringLiteral("Lb_") + suffix);
    box.FLabel->installEventFilter(this);
    box.FArrow = fnFixedImage(parent, QStringLiteral("Img_") + suffix, cClosedArrow,
        QRect(place.right() - cArrowSize - 1, place.top() + (place.height() - cArrowSize) / 2, cArrowSize, cArrowSize));
    prSetImageTag(box.FArrow, 0);
    TImage* arrow = box.FArrow;
    connect(arrow, &TImage::MouseDown, this, [this, arrow] { prToggle(arrow); });
    return box;
}

const TTimeBox& TShopTimePicker::Box(int32_t row, TTimeBoxKind kind) const
{
    return FBoxes.at(static_cast<size_t>(row - 1)).at(static_cast<size_t>(kind));
}

void TShopTimePicker::prSetTexts(int32_t row, const QString& startHour, const QString& startMinute, const QString& endHour,
    const QString& endMinute)
{
    Box(row, tbStartHour).FLabel->setText(startHour);
    Box(row, tbStartMinute).FLabel->setText(startMinute);
    Box(row, tbEndHour).FLabel->setText(endHour);
    Box(row, tbEndMinute).FLabel->setText(endMinute);
}

bool TShopTimePicker::fnFindBox(const QWidget* control, int32_t& row, TTimeBoxKind& kind) const
{
    if (!control)
        return false;
    const QString name = control->objectName();
    row = fnRowOfControlName(name);
    if (row < 1 || row > static_cast<int32_t>(FBoxes.size()))
        return false;
    for (size_t index = 0; index < cBoxNames.size(); ++index)
        if (name.contains(QLatin1String(cBoxNames[index]))) {
            kind = static_cast<TTimeBoxKind>(index);
            return true;
        }
    return false;
}

bool TShopTimePicker::fnOpen() const
{
    return !FSelectCombo.isNull() && Pan_DayList->isVisible();
}

QTableWidget* TShopTimePicker::fnShownGrid() const
{
    switch (Pan_DayList->property("tag").toInt()) {
    case 1:
        return grdDay2;
    case 2:
        return grdTime;
    default:
        return grdDay1;
    }
}

void TShopTimePicker::prToggle(QWidget* control)
{
    int32_t row = 0;
    TTimeBoxKind kind = tbStartHour;
    if (!fnFindBox(control, row, kind))
        return;
    const TTimeBox& box = Box(row, kind);
    if (fnImageTag(box.FArrow) == 1) {
        prClose();
        return;
    }
    prSetArrow(box.FArrow, true);
    int32_t gridNumber = 2;
    if (kind == tbStartHour) {
        gridNumber = 0;
    } else if (kind == tbEndHour) {
        gridNumber = 1;
        prFill(grdDay2, fnEndHourList(fnReadStartHour(Box(row, tbStartHour).FLabel->text())));
    }
    Pan_DayList->setProperty("tag", gridNumber);
    QTableWidget* grid = fnShownGrid();
    const QPoint corner = box.FFrame->mapTo(FScreen, QPoint(0, 0));
    const int32_t height = FOptions.FPanelHeight;
    const int32_t width = box.FFrame->width();
    const bool above = fnPickerOpensAbove(corner.y(), box.FFrame->height(), height, FScreen->height());
    Pan_DayList->setGeometry(corner.x(), above ? corner.y() - height : corner.y() + box.FFrame->height(), width, height);
    Pan_Scroll_Combo->setGeometry(width - cScrollWidth - 1, 1, cScrollWidth, height - 2);
    Img_ComboDown->move(1, Pan_Scroll_Combo->height() - cArrowSize - 1);
    for (QTableWidget* other : {grdDay1, grdDay2, grdTime})
        other->setVisible(other == grid);
    grid->setGeometry(1, 1, width - cScrollWidth - 2, height - 2);
    grid->setColumnWidth(0, grid->viewport()->width());

    QStringList items;
    for (int index = 0; index < grid->rowCount(); ++index)
        items.append(grid->item(index, 0)->text());
    const int32_t selected = fnPickerRow(items, box.FLabel->text());
    {
        const QSignalBlocker blocker(grid);
        grid->selectRow(selected);
    }
    grid->raise();
    FSelectCombo = box.FArrow;
    Pan_DayList->show();
    Pan_DayList->raise();
    // The list's scroll range is known once it is on screen.
    grid->verticalScrollBar()->setValue(fnPickerTopRow(selected, grid->rowCount()));
    prSetScrollButtons();
}

void TShopTimePicker::prChoose(int32_t listRow)
{
    int32_t row = 0;
    TTimeBoxKind kind = tbStartHour;
    if (!fnFindBox(FSelectCombo, row, kind))
        return;
    QTableWidget* grid = fnShownGrid();
    if (listRow < 0 || listRow >= grid->rowCount())
        return;
    QLabel* label = Box(row, kind).FLabel;
    label->setText(grid->item(listRow, 0)->text());
    const QString text = label->text();
    int32_t value = fnReadMinute(text);
    if (kind == tbStartHour)
        value = fnReadStartHour(text);
    else if (kind == tbEndHour)
        value = fnReadEndHour(text);
    prClose();
    Q_EMIT Chosen(row, kind, value);
}

void TShopTimePicker::prClose()
{
    if (FSelectCombo)
        prSetArrow(FSelectCombo, false);
    Pan_DayList->hide();
    FSelectCombo = nullptr;
}

void TShopTimePicker::prScroll(int32_t delta)
{
    QTableWidget* grid = fnShownGrid();
    QScrollBar* bar = grid->verticalScrollBar();
    const int32_t top = bar->value();
    if (delta < 0 && top > 0)
        bar->setValue(top - 1);
    else if (delta > 0 && top < grid->rowCount() - cPickerVisibleRows)
        bar->setValue(top + 1);
}

void TShopTimePicker::prSetScrollButtons()
{
    QTableWidget* grid = fnShownGrid();
    const TScrollButtonsState state =
        fnGridScrollButtons(cPickerVisibleRows * cRowHeight, cRowHeight, grid->rowCount(), grid->verticalScrollBar()->value());
    Img_ComboUp->setEnabled(state.FUpEnabled);
    Img_ComboDown->setEnabled(state.FDownEnabled);
}

bool TShopTimePicker::fnKeepsOpen(QWidget* widget) const
{
    int32_t row = 0;
    TTimeBoxKind kind = tbStartHour;
    if (!fnFindBox(FSelectCombo, row, kind))
        return false;
    return fnIsWithin(widget, {Box(row, kind).FLabel, FSelectCombo, Pan_DayList});
}

bool TShopTimePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
        && watched->isWidgetType())
        prToggle(static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
}
