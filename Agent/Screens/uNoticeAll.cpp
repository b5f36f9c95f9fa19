/*
 * Lists the notices in a table of fixed rows that the base screen's scroll buttons step through
 * one row at a time. Each reply row fills four columns. The last column holds the notice's serial
 * number in 1-pixel text, 2 pixels wide, so a click reads the number back from its row and hands
 * it to the open callback. The scroll bar's value is the top row, and every change to it resets
 * the buttons.
 */
#include "uNoticeAll.h"

#include <array>

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>

#include "Agent/Common/uServicePaths.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uRedrawLock.h"
#include "Agent/Server/uNoticeReplies.h"

namespace {

const QString cTag = QStringLiteral("uNoticeAll.WMResponseNoticeList");
constexpr int cGridLeft = 30;
constexpr int cGridTop = 110;
constexpr std::array<int, 4> cColumnWidths{60, 530, 170, 2};
constexpr int cSerNoColumn = 3;
// Titles stand on one line of their row: at this size the longest title the
// list shows whole, 47 full-width characters, fits its column.
constexpr int cTitlePixelSize = 11;

QTableWidgetItem* fnCell(const QString& text, const QColor& colour, int pixelSize, bool medium,
                         Qt::Alignment alignment)
{
    auto* item = new QTableWidgetItem(text);
    item->setForeground(colour);
    QFont font(QStringLiteral("Noto Sans KR"));
    font.setPixelSize(pixelSize);
    if (medium)
        font.setWeight(QFont::Medium);
    item->setFont(font);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    // Enabled but neither selectable nor editable, so a click only raises cellClicked and never
    // opens an editor.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

TfrmNoticeAll::TfrmNoticeAll(QWidget* owner, TOpenNotice openNotice)
    : TfrmNoticeScreen(owner)
    , FOpenNotice(std::move(openNotice))
{
    setObjectName(QStringLiteral("frmNoticeAll"));
}

void TfrmNoticeAll::InitControls()
{
    TfrmNoticeScreen::InitControls();
    QLabel* title = fnHeadlineLabel(pnlClient, QStringLiteral("공지사항"));
    title->setGeometry(0, 20, pnlClient->width(), 36);
    // The centred title spans the panel: the close button stays above it.
    Img_Close->raise();
    // 60 + 530 + 170 + 2 = 762 pixels, the width shared by the header, the grid and the empty-list
    // label.
    const int gridWidth = cColumnWidths[0] + cColumnWidths[1] + cColumnWidths[2] + cColumnWidths[3];
    QWidget* header = fnWhitePanel(pnlClient, 36);
    header->setGeometry(cGridLeft, cGridTop - 40, gridWidth, 36);
    header->setStyleSheet(QStringLiteral("border-bottom: 1px solid #181818;"));
    const auto caption = [header](const QString& text, int left, int width) {
        QLabel* label = fnPlainLabel(header, 14);
        label->setText(text);
        label->setGeometry(left, 0, width, 36);
    };
    caption(QStringLiteral("제목"), cColumnWidths[0], cColumnWidths[1]);
    caption(QStringLiteral("등록일"), cColumnWidths[0] + cColumnWidths[1], cColumnWidths[2]);

    grdNoticeList = new QTableWidget(0, int(cColumnWidths.size()), pnlClient);
    grdNoticeList->setObjectName(QStringLiteral("grdNoticeList"));
    // Eight rows of 50 pixels make the grid 400 high, from y 110 to 510, with the captions 40
    // pixels above it.
    grdNoticeList->setGeometry(cGridLeft, cGridTop, gridWidth, cRowHeight * cVisibleRows);
    grdNoticeList->horizontalHeader()->hide();
    grdNoticeList->verticalHeader()->hide();
    grdNoticeList->verticalHeader()->setDefaultSectionSize(cRowHeight);
    grdNoticeList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int column = 0; column < int(cColumnWidths.size()); ++column)
        grdNoticeList->setColumnWidth(column, cColumnWidths[size_t(column)]);
    grdNoticeList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdNoticeList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Per-item scrolling makes the vertical scroll bar count rows, which prScrollRows and
    // prFollowScrollButtons rely on.
    grdNoticeList->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grdNoticeList->setFrameShape(QFrame::NoFrame);
    grdNoticeList->setShowGrid(false);
    grdNoticeList->setWordWrap(false);
    grdNoticeList->setSelectionMode(QAbstractItemView::NoSelection);
    grdNoticeList->setFocusPolicy(Qt::NoFocus);
    grdNoticeList->viewport()->setCursor(Qt::PointingHandCursor);
    grdNoticeList->hide();
    connect(grdNoticeList, &QTableWidget::cellClicked, this, [this](int row, int) { grdNoticeListClick(row); });
    connect(grdNoticeList->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TfrmNoticeAll::prFollowScrollButtons);

    Lb_NoNotice = fnPlainLabel(pnlClient, 16);
    Lb_NoNotice->setObjectName(QStringLiteral("Lb_NoNotice"));
    Lb_NoNotice->setText(QStringLiteral("공지내역이 없습니다."));
    // Takes the grid's exact rectangle; each reply that reads shows exactly one of the two.
    Lb_NoNotice->setGeometry(cGridLeft, cGridTop, gridWidth, cRowHeight * cVisibleRows);

    connect(Img_ScrollUp, &TImage::Click, this, [this] { prScrollRows(-1); });
    connect(Img_ScrollDown, &TImage::Click, this, [this] { prScrollRows(1); });
}

QString TfrmNoticeAll::fnRequestUrl() const
{
    return gUrlRequestNoticeList.fnGet();
}

QString TfrmNoticeAll::fnRequestText() const
{
    return fnNoticeListRequest();
}

void TfrmNoticeAll::DoLoadData(const QString& text)
{
    WMResponseNoticeList(text);
}

void TfrmNoticeAll::WMResponseNoticeList(const QString& text)
{
    prLogReceived(cTag, QStringLiteral("공지사항 목록이 성공적으로 수신되었습니다."));
    QList<TNoticeRow> rows;
    if (fnReadNoticeList(cTag, text, rows) == nrsRead) {
        TRedrawLock lock(grdNoticeList);
        // Old items go before the new count is set; a list of zero rows hides the grid and shows
        // the empty-list label instead.
        grdNoticeList->clearContents();
        grdNoticeList->setRowCount(int(rows.size()));
        grdNoticeList->setVisible(!rows.isEmpty());
        Lb_NoNotice->setVisible(rows.isEmpty());
        const QColor accent(0xFB, 0x52, 0x1C);
        const QColor dark(0x18, 0x18, 0x18);
        for (int row = 0; row < rows.size(); ++row) {
            const TNoticeRow& notice = rows.at(row);
            grdNoticeList->setItem(row, 0, fnCell(notice.FImportant ? QStringLiteral("[중요]") : QString(), accent, 12,
                                                  true, Qt::AlignCenter));
            grdNoticeList->setItem(row, 1, fnCell(fnNoticeListTitle(notice.FTitle), dark, cTitlePixelSize, false,
                                                  Qt::AlignLeft));
            grdNoticeList->setItem(row, 2, fnCell(notice.FRegDttm, dark, 12, false, Qt::AlignCenter));
            // The serial number goes in the narrow last column at pixel size 1, where
            // grdNoticeListClick reads it back.
            grdNoticeList->setItem(row, cSerNoColumn,
                                   fnCell(QString::number(notice.FSerNo), dark, 1, false, Qt::AlignLeft));
        }
    }
    // Runs whether or not the reply read, so the buttons match the grid as it now stands and the
    // spinner always goes away.
    prFollowScrollButtons();
    ShowPnlProgressMessage(false);
}

void TfrmNoticeAll::grdNoticeListClick(int row)
{
    const QTableWidgetItem* serNo = grdNoticeList->item(row, cSerNoColumn);
    bool ok = false;
    // A missing item or text that is not a number leaves ok false, and an empty callback is
    // skipped; in either case the click does nothing.
    const int32_t ntceSerNo = serNo ? serNo->text().toInt(&ok) : 0;
    if (ok && FOpenNotice)
        FOpenNotice(ntceSerNo);
}

void TfrmNoticeAll::prScrollRows(int rows)
{
    QScrollBar* bar = grdNoticeList->verticalScrollBar();
    const int top = bar->value() + rows;
    // Example: with 10 rows the top may run from 0 to 2, and a step past either end is ignored.
    // With 8 rows or fewer the bound is 0 or below, so nothing scrolls.
    if (top >= 0 && top <= grdNoticeList->rowCount() - cVisibleRows)
        bar->setValue(top);
    prFollowScrollButtons();
}

void TfrmNoticeAll::prFollowScrollButtons()
{
    const int top = grdNoticeList->verticalScrollBar()->value();
    Img_ScrollUp->setEnabled(top > 0);
    // Down stays enabled while rows remain below the eight shown: with 10 rows it is enabled at
    // top 1 and disabled at top 2; with 5 rows it is never enabled.
    Img_ScrollDown->setEnabled(top < grdNoticeList->rowCount() - cVisibleRows);
}
