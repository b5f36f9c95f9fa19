/*
 * Builds and drives the order search tab: a date picker, an order-number box, total labels in four
 * blocks, and an order grid. A search stores the filter and shows the rolling indicator. The
 * indicator's start callback posts an HTTP request for the selected day and order number. The
 * reply comes back to event() as WM_RESPONSEORDERCOMPLETE, which refills the grid with the rows
 * the filter keeps and, when the reply was read whole, refills the totals. The clock, request
 * posting, indicator, printer and detail popup all come through TOnSearchServices. Printing reads
 * the totals back from the labels.
 */
#include "uOnSearch.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTableWidget>
#include <QTextCharFormat>

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Main/tabs/uOnSearch_Detail.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uOutsidePressFilter.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uRedrawLock.h"
#include "Agent/Widgets/uRolling.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/MealTicket/uMealTicketPageReply.h"
#include "Agent/Print/uPrintManager.h"
#include "Agent/Server/uRequestHttpThread.h"

namespace {

// Prefix of this form's log tags; the reply handler appends its own name.
const QString cTag = QStringLiteral("uOnSearch");
// Accent colour shared by the focused edit border, the count labels, the order-id column and
// Sunday in the calendar.
const QColor cAccent(0xFB, 0x52, 0x1C);
// Used for both the header height and every row height, so one scroll step moves by one row.
constexpr int32_t cRowHeight = 40;
// One press of a scroll picture moves the grid's top row by this many rows.
constexpr int32_t cGridScrollRows = 3;
constexpr int32_t cScrollWidth = 30;
constexpr int32_t cScrollHeight = 60;

// One grid column: header text, pixel width and text alignment. A width of 0 hides the column in
// prBuildGrid.
struct TColumnSpec
{
    const char16_t* FHeader;
    int32_t FWidth;
    Qt::Alignment FAlign;
};
// The three zero-width entries are hidden. prAppendRow fills them with the store number, order
// number and raw order contents, and prOpenDetail reads the store number and order number back.
const std::array<TColumnSpec, TfrmOnSearch::gcCount> cColumns = {{
    {u"주문시간", 70, Qt::AlignCenter},
    {u"주문방법", 80, Qt::AlignCenter},
    {u"주문번호", 130, Qt::AlignLeft | Qt::AlignVCenter},
    {u"주문내역", 196, Qt::AlignLeft | Qt::AlignVCenter},
    {u"판매금액", 90, Qt::AlignRight | Qt::AlignVCenter},
    {u"처리내역", 72, Qt::AlignCenter},
    {u"", 0, Qt::AlignCenter},
    {u"", 0, Qt::AlignCenter},
    {u"", 0, Qt::AlignCenter},
}};

// Where each total sits: its block, its row in the block and the row's caption.
struct TTotalPlace
{
    int32_t FBlock;
    int32_t FRow;
    const char16_t* FCaption;
};
// Indexed by TSearchTotal. The block picks the column of frames and the row picks the line inside
// it. For example, {1, 2} sits in the second block on its third line.
const std::array<TTotalPlace, stCount> cTotalPlaces = {{
    {0, 0, u"완료"},
    {0, 1, u"취소"},
    {1, 0, u"완료"},
    {1, 1, u"일반"},
    {1, 2, u"예약"},
    {1, 3, u"취소"},
    {2, 0, u"완료"},
    {2, 1, u"일반"},
    {2, 2, u"예약"},
    {2, 3, u"취소"},
    {3, 0, u"완료"},
    {3, 1, u"취소"},
}};
const std::array<const char16_t*, 4> cBlockCaptions = {u"배달주문", u"포장주문", u"매장주문", u"전체합계"};

// Callers pass the picture stem: "_OFF" is appended for the resting picture and "_ON" for the
// pressed one.
TImage* fnImage(QWidget* parent, const QString& name, const QString& picture, const QRect& place)
{
    auto* image = new TImage(parent);
    image->setObjectName(name);
    image->setResName(picture + QStringLiteral("_OFF"));
    image->setResDownName(picture + QStringLiteral("_ON"));
    image->setGeometry(place);
    return image;
}

QString fnDayText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// Wires the services to the application's real functions. Sales printing runs inside
// fnWithPrintManager, so it only happens through that manager.
TOnSearchServices fnDefaultOnSearchServices()
{
    TOnSearchServices services;
    services.Now = fnGetCurrentDateTime;
    services.PostRequest = &prPostRequestHttp;
    services.ShowRolling = [](bool show, QWidget* owner, std::function<void()> start) {
        prShowRolling(show, owner, std::move(start));
    };
    services.PrintOutSalesInfo = [](const QList<QByteArray>& lines, const QStringList& values) {
        fnWithPrintManager([&](TPrintManager& manager) { manager.PrintOutSalesInfo(lines, values); });
    };
    services.ShowDetail = &prShowOnSearchDetail;
    return services;
}

// Build order matters: prBuildCalendar places its panel under Lb_SearchDate from prBuildTop, and
// prShowSelectDay needs the calendar and Lb_CalDay to exist.
TfrmOnSearch::TfrmOnSearch(QWidget* AOwner, TOnSearchServices AServices)
    : QWidget(AOwner)
    , FServices(std::move(AServices))
{
    prInitFormImages();
    setObjectName(QStringLiteral("frmOnSearch"));
    setAutoFillBackground(true);
    resize(902, 720);
    prBuildTop();
    prBuildTotals();
    prBuildGrid();
    prBuildCalendar();
    prSetFormStyle(this);
    prApplyBuiltInFonts(this);
    // Each timer is single-shot at 1 ms, so start() runs its work from the event loop after the
    // current handler returns, not inside it.
    for (QTimer* timer : {&tmRefreshInit, &tmOrderComplete, &tmTotalSummaryPrint}) {
        timer->setSingleShot(true);
        timer->setInterval(1);
    }
    connect(&tmRefreshInit, &QTimer::timeout, this, &TfrmOnSearch::tmRefreshInitTimer);
    connect(&tmOrderComplete, &QTimer::timeout, this, [this] { Search(0); });
    connect(&tmTotalSummaryPrint, &QTimer::timeout, this, &TfrmOnSearch::prPrintTotals);
    // The form opens on today's date, with the totals built from an empty total set until a reply
    // arrives.
    FSelectDay = FServices.Now().date();
    prShowSelectDay();
    prShowTotals(fnSearchLabelTexts({}));
}

TfrmOnSearch::~TfrmOnSearch() = default;

QLabel* TfrmOnSearch::fnLabel(QWidget* AParent, const QString& AName, const QString& AText, const QRect& APlace,
                              Qt::Alignment AAlign)
{
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(AName);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(AAlign);
    label->setGeometry(APlace);
    return label;
}

void TfrmOnSearch::prBuildTop()
{
    Lb_SearchDate = fnLabel(this, QStringLiteral("Lb_SearchDate"), QString(), QRect(20, 12, 150, 40));
    Lb_SearchDate->setStyleSheet(QStringLiteral("border: 1px solid #C8C8C8; background: white;"));
    Lb_SearchDate->installEventFilter(this);
    Img_Combo_Down = fnImage(this, QStringLiteral("Img_Combo_Down"), QStringLiteral("IMG_DOWN_CALENDAR"),
                             QRect(170, 12, 40, 40));
    connect(Img_Combo_Down, &TImage::Click, this, &TfrmOnSearch::Lb_SearchDateClick);

    ed_OrderNumber = new QLineEdit(this);
    ed_OrderNumber->setObjectName(QStringLiteral("ed_OrderNumber"));
    ed_OrderNumber->setGeometry(230, 12, 220, 40);
    // The order number is capped at 11 characters.
    ed_OrderNumber->setMaxLength(11);
    ed_OrderNumber->setPlaceholderText(QStringLiteral("주문번호"));
    // Input-method composition is turned off, so keys go straight into the box as typed
    // characters.
    ed_OrderNumber->setAttribute(Qt::WA_InputMethodEnabled, false);
    ed_OrderNumber->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #C8C8C8; padding-right: 30px; }"
                                                 "QLineEdit:focus { border: 1px solid %1; }")
                                      .arg(cAccent.name()));
    // textEdited fires only for user edits, so the setText here does not call back into itself.
    // The cursor is saved and restored because setText moves it to the end.
    connect(ed_OrderNumber, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int cursor = ed_OrderNumber->cursorPosition();
        ed_OrderNumber->setText(text.toUpper());
        ed_OrderNumber->setCursorPosition(cursor);
    });
    img_SearchClear = fnImage(this, QStringLiteral("img_SearchClear"), QStringLiteral("IMG_INPUT_CLEAR"),
                              QRect(418, 20, 24, 24));
    connect(img_SearchClear, &TImage::Click, this, [this] {
        ed_OrderNumber->clear();
        ed_OrderNumber->setFocus();
    });
    Img_Search = fnImage(this, QStringLiteral("Img_Search"), QStringLiteral("IMG_MEAL_TICKET_SEARCH"),
                         QRect(462, 12, 100, 40));
    connect(Img_Search, &TImage::Click, this, &TfrmOnSearch::Img_SearchClick);
    Img_Total_Print = fnImage(this, QStringLiteral("Img_Total_Print"), QStringLiteral("IMG_MEAL_TICKET_SALES_PRINT"),
                              QRect(742, 12, 140, 40));
    connect(Img_Total_Print, &TImage::Click, this, &TfrmOnSearch::Img_Total_PrintClick);
}

void TfrmOnSearch::prBuildTotals()
{
    // Blocks are 212 px wide with an 8 px gap, so block n starts at x = 20 + n × 220; block 2, for
    // example, starts at 460.
    constexpr int32_t blockWidth = 212;
    constexpr int32_t top = 64;
    for (size_t block = 0; block < cBlockCaptions.size(); ++block) {
        auto* frame = new QFrame(this);
        frame->setGeometry(20 + int32_t(block) * (blockWidth + 8), top, blockWidth, 156);
        frame->setStyleSheet(QStringLiteral("QFrame { border: 1px solid #E0E0E0; }"));
        fnLabel(this, QString(), QString::fromUtf16(cBlockCaptions[block]),
                QRect(frame->x() + 8, top + 4, blockWidth - 16, 26), Qt::AlignLeft | Qt::AlignVCenter)
            ->setStyleSheet(QStringLiteral("font-weight: bold;"));
    }
    for (int32_t total = 0; total < stCount; ++total) {
        const TTotalPlace& place = cTotalPlaces[size_t(total)];
        const int32_t x = 20 + place.FBlock * (blockWidth + 8);
        const int32_t y = top + 34 + place.FRow * 30;
        fnLabel(this, QString(), QString::fromUtf16(place.FCaption), QRect(x + 8, y, 40, 26),
                Qt::AlignLeft | Qt::AlignVCenter);
        const TSearchTotalSpec& spec = cSearchTotals[size_t(total)];
        // Each count and amount label takes its object name from cSearchTotals, so fnLabelText can
        // find it by that name.
        QLabel* count = fnLabel(this, QString::fromLatin1(spec.FCountLabel), QString(), QRect(x + 48, y, 60, 26),
                                Qt::AlignRight | Qt::AlignVCenter);
        count->setCursor(Qt::PointingHandCursor);
        count->setStyleSheet(QStringLiteral("color: %1; text-decoration: underline;").arg(cAccent.name()));
        // With this filter, a left-button release on a count label reaches eventFilter, which runs
        // the total's filtered search.
        count->installEventFilter(this);
        QLabel* amount = fnLabel(this, QString::fromLatin1(spec.FAmountLabel), QString(), QRect(x + 110, y, 94, 26),
                                 Qt::AlignRight | Qt::AlignVCenter);
        // FTotalLabels interleaves the labels: total t's count sits at 2t and its amount at 2t +
        // 1. prShowTotals, prPrintTotals and eventFilter all rely on this layout.
        FTotalLabels[2 * size_t(total)] = count;
        FTotalLabels[2 * size_t(total) + 1] = amount;
    }
}

void TfrmOnSearch::prBuildGrid()
{
    constexpr int32_t top = 232;
    // The no-data labels are created before the grid, so the grid covers them when shown; they are
    // visible only while the grid is hidden.
    fnLabel(this, QStringLiteral("lblNoData"), QStringLiteral("조회내역이 없습니다."), QRect(20, top + 160, 640, 30));
    fnLabel(this, QStringLiteral("lblNoDataGuide"), QStringLiteral("자세한 조회내역은 사장님 사이트를 이용하세요."),
            QRect(20, top + 194, 640, 30));
    grdOrderList = new QTableWidget(0, gcCount, this);
    grdOrderList->setObjectName(QStringLiteral("grdOrderList"));
    grdOrderList->setGeometry(20, top, 642, 472);
    grdOrderList->verticalHeader()->hide();
    grdOrderList->verticalHeader()->setDefaultSectionSize(cRowHeight);
    grdOrderList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdOrderList->horizontalHeader()->setFixedHeight(cRowHeight);
    grdOrderList->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdOrderList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdOrderList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Per-item scrolling keeps the top of the view on a row boundary, which prScrollGrid and
    // prSetGridButtons rely on through rowAt.
    grdOrderList->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grdOrderList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdOrderList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdOrderList->setSelectionMode(QAbstractItemView::SingleSelection);
    grdOrderList->setShowGrid(false);
    // Mouse tracking delivers moves without a pressed button, so eventFilter can switch the cursor
    // over order-id cells.
    grdOrderList->viewport()->setMouseTracking(true);
    grdOrderList->viewport()->installEventFilter(this);
    QStringList headers;
    for (int32_t column = 0; column < gcCount; ++column) {
        headers << QString::fromUtf16(cColumns[size_t(column)].FHeader);
        grdOrderList->setColumnWidth(column, cColumns[size_t(column)].FWidth);
        grdOrderList->setColumnHidden(column, cColumns[size_t(column)].FWidth == 0);
    }
    grdOrderList->setHorizontalHeaderLabels(headers);
    grdOrderList->hide();
    // A single click opens the detail only on the order-id column; a double-click on any column
    // opens it.
    connect(grdOrderList, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == gcOrdId)
            prOpenDetail(row);
    });
    connect(grdOrderList, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { prOpenDetail(row); });
    // The scroll pictures' enabled state is recomputed on selection changes, because selecting a
    // row can scroll the view.
    connect(grdOrderList, &QTableWidget::itemSelectionChanged, this, &TfrmOnSearch::prSetGridButtons);

    // The grid's scroll pictures, as every other scrolled list shows them.
    btnGridUp = fnStemImage(this, QStringLiteral("btnGridUp"), QStringLiteral("IMG_SCROLL_UP"),
                            QRect(672, top + cRowHeight, cScrollWidth, cScrollHeight), true);
    btnGridDown = fnStemImage(this, QStringLiteral("btnGridDown"), QStringLiteral("IMG_SCROLL_DOWN"),
                              QRect(672, top + 472 - cScrollHeight, cScrollWidth, cScrollHeight), true);
    connect(btnGridUp, &TImage::Click, this, [this] { prScrollGrid(-cGridScrollRows); });
    connect(btnGridDown, &TImage::Click, this, [this] { prScrollGrid(cGridScrollRows); });
    prSetGridButtons();
}

void TfrmOnSearch::prBuildCalendar()
{
    Pan_Select_Date = new QFrame(this);
    Pan_Select_Date->setObjectName(QStringLiteral("Pan_Select_Date"));
    // The calendar panel sits directly under the date label; Lb_SearchDateClick moves it there
    // again each time it opens.
    Pan_Select_Date->setGeometry(Lb_SearchDate->x(), Lb_SearchDate->geometry().bottom() + 1, 300, 332);
    Pan_Select_Date->setAutoFillBackground(true);
    Pan_Select_Date->setStyleSheet(QStringLiteral("QFrame#Pan_Select_Date { border: 1px solid #C8C8C8; background: white; }"));
    TImage* prevMonth = fnImage(Pan_Select_Date, QStringLiteral("Img_Prev_Month"), QStringLiteral("IMG_PREV_MONTH"),
                                QRect(10, 8, 30, 30));
    TImage* nextMonth = fnImage(Pan_Select_Date, QStringLiteral("Img_Next_Month"), QStringLiteral("IMG_NEXT_MONTH"),
                                QRect(260, 8, 30, 30));
    connect(prevMonth, &TImage::Click, this, [this] { prStepMonth(-1); });
    connect(nextMonth, &TImage::Click, this, [this] { prStepMonth(1); });
    Lb_Year = fnLabel(Pan_Select_Date, QStringLiteral("Lb_Year"), QString(), QRect(80, 8, 70, 30));
    Lb_Month = fnLabel(Pan_Select_Date, QStringLiteral("Lb_Month"), QString(), QRect(150, 8, 70, 30));
    FCalendar = new QCalendarWidget(Pan_Select_Date);
    FCalendar->setObjectName(QStringLiteral("Calendar"));
    FCalendar->setGeometry(10, 44, 280, 200);
    FCalendar->setNavigationBarVisible(false);
    FCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The Korean locale sets the day names and the week's first day shown by the calendar.
    FCalendar->setLocale(QLocale(QLocale::Korean, QLocale::SouthKorea));
    QTextCharFormat saturday;
    saturday.setForeground(QColor(0x53, 0x78, 0xFF));
    FCalendar->setWeekdayTextFormat(Qt::Saturday, saturday);
    QTextCharFormat sunday;
    sunday.setForeground(cAccent);
    FCalendar->setWeekdayTextFormat(Qt::Sunday, sunday);
    connect(FCalendar, &QCalendarWidget::currentPageChanged, this, &TfrmOnSearch::prShowCalendarMonth);
    // activated (a double-click or Enter on a day) selects the date and searches through the
    // deferred timer.
    connect(FCalendar, &QCalendarWidget::activated, this, [this](const QDate& date) { prSelectDate(date, true); });
    Lb_Day = fnLabel(Pan_Select_Date, QStringLiteral("Lb_Day"), QStringLiteral("Today"), QRect(10, 250, 60, 26));
    Lb_CalDay = fnLabel(Pan_Select_Date, QStringLiteral("Lb_CalDay"), QString(), QRect(70, 250, 120, 26));
    // The "Today" label and today's date both act as links through eventFilter.
    for (QLabel* today : {Lb_Day, Lb_CalDay}) {
        today->setCursor(Qt::PointingHandCursor);
        today->installEventFilter(this);
    }
    TImage* select = fnImage(Pan_Select_Date, QStringLiteral("Img_Select_Date"), QStringLiteral("IMG_SELECT_DATE"),
                             QRect(10, 284, 135, 40));
    TImage* cancel = fnImage(Pan_Select_Date, QStringLiteral("Img_Cancel_Date"), QStringLiteral("IMG_CANCEL_DATE"),
                             QRect(155, 284, 135, 40));
    // The select button takes the calendar's highlighted date and searches straight away.
    connect(select, &TImage::Click, this, [this] { prSelectDate(FCalendar->selectedDate(), false); });
    connect(cancel, &TImage::Click, this, &TfrmOnSearch::Img_Cancel_DateClick);
    Pan_Select_Date->hide();

    // A press outside the date label, its arrow and the panel closes an open calendar as a cancel
    // would, leaving FSelectDay unchanged.
    FOutsidePress = new TOutsidePressFilter(this);
    FOutsidePress->prAdd({[this] { return fnCalendarOpen(); },
                          [this](QWidget* pressed) {
                              return fnIsWithin(pressed, {Lb_SearchDate, Img_Combo_Down, Pan_Select_Date});
                          },
                          [this] { Img_Cancel_DateClick(); }});
}

QString TfrmOnSearch::fnLabelText(const char* AName) const
{
    // Looks a label up by object name and gives an empty string when there is no such label.
    const auto* label = findChild<QLabel*>(QString::fromLatin1(AName));
    return label ? label->text() : QString();
}

bool TfrmOnSearch::fnCalendarOpen() const
{
    return Pan_Select_Date->isVisible();
}

// Resets to today with no order number and no filter. The inner scope ends the redraw lock before
// Search starts.
void TfrmOnSearch::tmRefreshInitTimer()
{
    {
        TRedrawLock lock(this);
        FSelectDay = FServices.Now().date();
        prShowSelectDay();
        ed_OrderNumber->clear();
        FFilter = 0;
        FDataCnt = 0;
    }
    Search(0);
}

void TfrmOnSearch::prShowSelectDay()
{
    Lb_SearchDate->setText(fnDayText(FSelectDay));
    // Lb_CalDay always shows today's date, not the selected day, because it is the target of the
    // jump to today.
    Lb_CalDay->setText(fnDayText(FServices.Now().date()));
    FCalendar->setSelectedDate(FSelectDay);
}

// Only stores the filter and raises the rolling indicator; the request is posted from the
// indicator's start callback.
void TfrmOnSearch::Search(int32_t AFilter)
{
    FFilter = AFilter;
    ShowPnlProgressMessage(true);
}

void TfrmOnSearch::ShowPnlProgressMessage(bool AShow)
{
    // Without a ShowRolling service, neither the indicator nor the request ever runs.
    if (!FServices.ShowRolling)
        return;
    // The start callback can run after this form is gone, so it holds a QPointer and posts only
    // while the form still exists.
    QPointer<TfrmOnSearch> self(this);
    FServices.ShowRolling(AShow, window(), AShow ? std::function<void()>([self] {
        if (self)
            self->prPostRequest();
    })
                                                 : std::function<void()>());
}

void TfrmOnSearch::prPostRequest()
{
    auto record = std::make_unique<TRequestHttp>();
    // The request carries the business number, the selected day and the typed order number, which
    // the edit handler has already upper-cased.
    record->RequestStr = fnOrderCompleteRequest(gBizRegNo.fnGet(), FSelectDay, ed_OrderNumber->text());
    record->Url = gUrlRequestOrderComplete.fnGet();
    record->Msg = WM_RESPONSEORDERCOMPLETE;
    // The reply is sent to this widget's handle and arrives in event() as
    // WM_RESPONSEORDERCOMPLETE, or as WM_RESPONSEERROR.
    record->Target = fnHandle();
    if (FServices.PostRequest)
        FServices.PostRequest(record);
}

bool TfrmOnSearch::event(QEvent* AEvent)
{
    // Only TMessageEvent objects carrying the two reply messages are handled here; every other
    // event falls through to QWidget::event.
    auto* message = dynamic_cast<TMessageEvent*>(AEvent);
    if (!message)
        return QWidget::event(AEvent);
    if (message->fnMsg() == WM_RESPONSEORDERCOMPLETE) {
        message->prSetResult(1);
        const QString* reply = message->fnPayload<QString>();
        // A message without a string payload is read as an empty reply.
        WMResponseOrderComplete(reply ? *reply : QString());
        return true;
    }
    if (message->fnMsg() == WM_RESPONSEERROR) {
        message->prSetResult(1);
        WMResponseError();
        return true;
    }
    return QWidget::event(AEvent);
}

void TfrmOnSearch::WMResponseOrderComplete(const QString& AReply)
{
    const QString tag = cTag + QStringLiteral(".WMResponseOrderComplete");
    prWriteLog(llNone, QStringLiteral("%1 | %2 ").arg(tag, QStringLiteral("주문조회 목록이 성공적으로 수신되었습니다.")));
    // Totals and grid are cleared before reading, so a reply that cannot be read leaves an empty
    // tab rather than the previous search's data.
    prShowTotals(fnSearchLabelTexts({}));
    prClearGrid();
    FDataCnt = 0;
    // FTotalsRead stays false unless the reply below is read whole, and prPrintTotals checks it.
    FTotalsRead = false;
    const TOrderCompleteReply reply = fnReadOrderCompleteReply(tag, AReply);
    {
        TRedrawLock lock(grdOrderList);
        // Only rows that fnRowShown keeps for FFilter are added, so FDataCnt counts shown rows,
        // not all the rows received.
        for (const TOrderCompleteRow& row : reply.FRows)
            if (fnRowShown(row, FFilter))
                prAppendRow(row);
    }
    prSetGridButtons();
    // A body that broke off keeps its rows but gives no totals.
    if (reply.FState == ocsRead) {
        TRedrawLock lock(this);
        // The totals are computed from all the reply's rows, not only those the filter kept.
        prShowTotals(fnSearchLabelTexts(fnSearchTotals(reply.FRows)));
        FTotalsRead = true;
    }
    // With no shown rows the grid hides and the no-data labels behind it appear.
    grdOrderList->setVisible(FDataCnt > 0);
    ShowPnlProgressMessage(false);
    // Only a reply read whole is printed; any other drops the print.
    if (FPrint && reply.FState == ocsRead)
        tmTotalSummaryPrint.start();
    FPrint = false;
}

void TfrmOnSearch::WMResponseError()
{
    // On a request error the indicator hides and any pending print is dropped. The grid and totals
    // keep what they showed before.
    ShowPnlProgressMessage(false);
    FPrint = false;
}

void TfrmOnSearch::prClearGrid()
{
    grdOrderList->clearSelection();
    grdOrderList->setRowCount(0);
}

void TfrmOnSearch::prAppendRow(const TOrderCompleteRow& ARow)
{
    // The grid shows the formatted contents, while the raw contents go to the hidden column and
    // the tooltip.
    const QString cont = fnOrderContText(ARow.FOrdCont);
    const std::array<QString, gcCount> texts = {fnOrderTimeText(ARow.FOrdDttm), fnOrderMethodText(ARow), ARow.FOrdId,
                                                cont, fnGroupedNumber(ARow.FOrdAmt), fnProgressText(ARow.FOrdProgStatNm),
                                                ARow.FPatstoNo, ARow.FOrdNo, ARow.FOrdCont};
    const int32_t row = grdOrderList->rowCount();
    grdOrderList->setRowCount(row + 1);
    for (int32_t column = 0; column < gcCount; ++column) {
        auto* item = new QTableWidgetItem(texts[size_t(column)]);
        item->setTextAlignment(cColumns[size_t(column)].FAlign | Qt::AlignVCenter);
        grdOrderList->setItem(row, column, item);
    }
    // The order-id cell is styled as a link: underlined and in the accent colour, matching the
    // pointing cursor that eventFilter sets over it.
    QTableWidgetItem* ordId = grdOrderList->item(row, gcOrdId);
    QFont underlined = ordId->font();
    underlined.setUnderline(true);
    ordId->setFont(underlined);
    ordId->setForeground(cAccent);
    // The tooltip shows the formatted contents in bold above the raw ones. Both are HTML-escaped
    // because the tooltip is read as rich text.
    grdOrderList->item(row, gcCont)
        ->setToolTip(QStringLiteral("<b>%1</b><br>%2").arg(cont.toHtmlEscaped(), ARow.FOrdCont.toHtmlEscaped()));
    ++FDataCnt;
}

void TfrmOnSearch::prShowTotals(const TSearchLabelTexts& ATexts)
{
    // The texts follow the same count-then-amount order as FTotalLabels.
    for (size_t label = 0; label < ATexts.size(); ++label)
        FTotalLabels[label]->setText(ATexts[label]);
}

void TfrmOnSearch::prCountLabelClick(TSearchTotal ATotal)
{
    // A count label searches again with that total's filter, for example only cancelled orders.
    Search(cSearchTotals[size_t(ATotal)].FFilter);
}

void TfrmOnSearch::prOpenDetail(int32_t ARow)
{
    // A missing cell reads as an empty string.
    const auto text = [this, ARow](int32_t column) {
        const QTableWidgetItem* item = grdOrderList->item(ARow, column);
        return item ? item->text() : QString();
    };
    const QString ordNo = text(gcOrdNo);
    // A row without an order number, or a form without a detail service, opens nothing.
    if (ordNo.isEmpty() || !FServices.ShowDetail)
        return;
    FServices.ShowDetail(window(), text(gcPatstoNo), ordNo);
}

void TfrmOnSearch::Img_Total_PrintClick()
{
    // A narrowed list shows only part of the day: the whole day comes first.
    if (FFilter > 0) {
        // FPrint makes the next reply that is read whole start the print timer. FDataCnt is zeroed
        // so that a print started any other way finds no rows until that reply lands.
        FFilter = 0;
        FDataCnt = 0;
        FPrint = true;
        Search(0);
        return;
    }
    prPrintTotals();
}

void TfrmOnSearch::prPrintTotals()
{
    // Nothing prints without shown rows or a fully read reply. For example, a whole day with no
    // orders leaves FDataCnt at 0.
    if (FDataCnt <= 0 || !FTotalsRead || !FServices.PrintOutSalesInfo)
        return;
    TSearchLabelTexts texts;
    // The printed values are read back from the labels, in the same interleaved count-then-amount
    // order they were written in.
    for (size_t label = 0; label < texts.size(); ++label)
        texts[label] = FTotalLabels[label]->text();
    FServices.PrintOutSalesInfo(fnSalesSummaryLines(texts, FServices.Now()), fnSalesSummaryValues(texts));
}

void TfrmOnSearch::prScrollGrid(int32_t ARows)
{
    // rowAt(0) is the top visible row, or -1 for an empty grid, which is treated as row 0.
    const int32_t top = grdOrderList->rowAt(0);
    // The target is clamped to the grid. For example, with 10 rows, top 5 and -3 gives 2; top 1
    // and -3 gives 0; top 8 and +3 gives 9.
    const int32_t target = qBound(0, (top < 0 ? 0 : top) + ARows, qMax(0, grdOrderList->rowCount() - 1));
    // An empty grid has no item here, so nothing scrolls.
    if (QTableWidgetItem* item = grdOrderList->item(target, gcTime))
        grdOrderList->scrollToItem(item, QAbstractItemView::PositionAtTop);
    prSetGridButtons();
}

void TfrmOnSearch::prSetGridButtons()
{
    const int32_t top = grdOrderList->rowAt(0);
    // The bottom row is the one at the viewport's lowest pixel; it is -1 when that pixel lies
    // below the last row.
    const int32_t bottom = grdOrderList->rowAt(grdOrderList->viewport()->height() - 1);
    btnGridUp->setEnabled(top > 0);
    // Down stays enabled only while rows lie below the view. For example, bottom 7 of 10 rows
    // enables it, and bottom -1 (the last row visible with space below) disables it.
    btnGridDown->setEnabled(bottom >= 0 && bottom < grdOrderList->rowCount() - 1);
}

void TfrmOnSearch::Lb_SearchDateClick()
{
    // A click while the calendar is open closes it, so the label and arrow act as a toggle.
    if (fnCalendarOpen()) {
        Img_Cancel_DateClick();
        return;
    }
    // Each opening moves the panel under the label again and shows the month of the selected day,
    // not the month last browsed.
    Pan_Select_Date->move(Lb_SearchDate->x(), Lb_SearchDate->geometry().bottom() + 1);
    FCalendar->setSelectedDate(FSelectDay);
    FCalendar->setCurrentPage(FSelectDay.year(), FSelectDay.month());
    prShowCalendarMonth();
    // The arrow keeps its pressed picture while the panel is open; Img_Cancel_DateClick sets it
    // back.
    Img_Combo_Down->setResName(QStringLiteral("IMG_DOWN_CALENDAR_ON"));
    Pan_Select_Date->raise();
    Pan_Select_Date->show();
}

void TfrmOnSearch::prShowCalendarMonth()
{
    // The year and month are padded to two digits, so March shows as "03".
    Lb_Year->setText(QStringLiteral("%1").arg(FCalendar->yearShown(), 2, 10, QLatin1Char('0')));
    Lb_Month->setText(QStringLiteral("%1").arg(FCalendar->monthShown(), 2, 10, QLatin1Char('0')));
}

void TfrmOnSearch::prStepMonth(int32_t AMonths)
{
    // Stepping past December or January changes the year.
    const QDate shown = QDate(FCalendar->yearShown(), FCalendar->monthShown(), 1).addMonths(AMonths);
    FCalendar->setCurrentPage(shown.year(), shown.month());
}

void TfrmOnSearch::prSelectDate(const QDate& ADate, bool AByTimer)
{
    // An invalid date, for example when nothing is selected, leaves the day and the panel as they
    // were.
    if (!ADate.isValid())
        return;
    FSelectDay = ADate;
    Lb_SearchDate->setText(fnDayText(FSelectDay));
    // The panel closes before the search, and the label shows the new day at once.
    Img_Cancel_DateClick();
    // A double-click searches once the click has been handled.
    if (AByTimer)
        tmOrderComplete.start();
    else
        Search(0);
}

void TfrmOnSearch::Img_Cancel_DateClick()
{
    Pan_Select_Date->hide();
    Img_Combo_Down->setResName(QStringLiteral("IMG_DOWN_CALENDAR_OFF"));
}

bool TfrmOnSearch::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Over an order-id cell the cursor becomes a pointing hand. The event is not consumed, so the
    // grid still gets it.
    if (AWatched == grdOrderList->viewport() && AEvent->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent*>(AEvent)->position().toPoint();
        const bool onOrdId = grdOrderList->rowAt(at.y()) >= 0 && grdOrderList->columnAt(at.x()) == gcOrdId;
        grdOrderList->viewport()->setCursor(onOrdId ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return false;
    }
    // Only left-button releases go on to the label clicks below; every other event goes to the
    // base filter.
    if (AEvent->type() != QEvent::MouseButtonRelease
        || static_cast<QMouseEvent*>(AEvent)->button() != Qt::LeftButton)
        return QWidget::eventFilter(AWatched, AEvent);
    if (AWatched == Lb_SearchDate) {
        Lb_SearchDateClick();
        return true;
    }
    // The today labels only move the calendar to today; FSelectDay changes only when a date is
    // then selected.
    if (AWatched == Lb_Day || AWatched == Lb_CalDay) {
        const QDate today = FServices.Now().date();
        FCalendar->setSelectedDate(today);
        FCalendar->setCurrentPage(today.year(), today.month());
        return true;
    }
    // Only count labels, at the even indices, react; the amount labels between them are not
    // matched here.
    for (size_t total = 0; total < stCount; ++total)
        if (AWatched == FTotalLabels[2 * total]) {
            prCountLabelClick(TSearchTotal(total));
            return true;
        }
    return QWidget::eventFilter(AWatched, AEvent);
}
