/*
 * Shows the meal-ticket sales of one chosen day: a date field with a drop-down calendar, a search
 * posted through the page base inside the spinner, a grid of count and amount per menu with a
 * total, and a print button that builds a slip. Choosing a date sets FSelectDay and starts the
 * one-shot tmrRefresh, which runs prSearch. prSearch posts the request once the spinner shows, and
 * fnMessage hands the reply to WMResponseMealTicketSalesList, which fills the grid, records the
 * shown day, total and rows, and closes the spinner. Printing uses those recorded figures and
 * FDataCnt, not the date currently chosen. While the calendar is open the page filters every
 * application event to close it on presses elsewhere.
 */
#include "uMealTicketSalesSum.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTextCharFormat>
#include <QTimer>

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Print/uPrintManager.h"

namespace {

// The number of rows each scroll-button press moves the grid.
constexpr int32_t cScrollRows = 3;

} // namespace

TfrmMealTicketSalesSum::TfrmMealTicketSalesSum(QWidget* AParent)
    : TfrmMealTicketPageBase(AParent)
    , FPrintOut([](const QList<QByteArray>& ASlip) {
        fnWithPrintManager([&ASlip](TPrintManager& AManager) { AManager.PrintOut(ASlip); });
    })
{
    setObjectName(QStringLiteral("frmMealTicketSalesSum"));
    resize(860, 660);
    prBuild();
    prBuildCalendar();
    prSetFormStyle(this);
    // Both scroll buttons stay off until a reply fills the grid.
    imgScrollUp->setEnabled(false);
    imgScrollDown->setEnabled(false);
    prSetToday();
    // Neither the results nor the no-data text shows until the first reply.
    pnlResult->hide();
    lblNoData->hide();
}

TfrmMealTicketSalesSum::~TfrmMealTicketSalesSum()
{
    // Removes the application-wide filter in case the page is destroyed while the calendar is
    // open; Qt ignores the removal of a filter that was never installed.
    qApp->removeEventFilter(this);
}

void TfrmMealTicketSalesSum::prBuild()
{
    FDateFrame = new QWidget(this);
    FDateFrame->setObjectName(QStringLiteral("FDateFrame"));
    FDateFrame->setStyleSheet(QStringLiteral("#FDateFrame { border: 1px solid #DDDDDD; border-radius: 6px; }"));
    FDateFrame->setGeometry(20, 20, 240, 50);
    Lb_SearchDate = fnTextLabel(this, QString(), QRect(34, 25, 170, 40), 17);
    Lb_SearchDate->setObjectName(QStringLiteral("Lb_SearchDate"));
    // A press on the date text toggles the calendar, as the arrow does.
    Lb_SearchDate->installEventFilter(this);
    Img_Combo_Down = fnFixedImage(this, QStringLiteral("Img_Combo_Down"), QStringLiteral("IMG_DOWN_CALENDAR_OFF"), QRect(214, 28, 34, 34));
    connect(Img_Combo_Down, &TImage::MouseDown, this, &TfrmMealTicketSalesSum::prToggleCalendar);
    imgSearch = fnStemImage(this, QStringLiteral("imgSearch"), QStringLiteral("IMG_MEAL_TICKET_SEARCH"), QRect(272, 20, 120, 50));
    connect(imgSearch, &TImage::Click, this, &TfrmMealTicketSalesSum::prSearch);
    img_Print = fnStemImage(this, QStringLiteral("img_Print"), QStringLiteral("IMG_MEAL_TICKET_SALES_PRINT"), QRect(700, 20, 140, 50));
    connect(img_Print, &TImage::Click, this, &TfrmMealTicketSalesSum::img_PrintClick);
    fnTextLabel(this, QStringLiteral("식권매출은 사용된 식권 수량을 기준으로 합니다."), QRect(20, 76, 600, 24), 13);

    pnlResult = new QWidget(this);
    pnlResult->setObjectName(QStringLiteral("pnlResult"));
    pnlResult->setGeometry(20, 106, 820, 550);
    // The three header labels span 420, 150 and 200 px, the widths the reply handler gives the
    // grid's columns, so each column sits under its header.
    lblMenuTitle = fnTextLabel(pnlResult, QStringLiteral("식권 메뉴명"), QRect(0, 0, 420, 40));
    fnTextLabel(pnlResult, QStringLiteral("사용수량"), QRect(420, 0, 150, 40))->setAlignment(Qt::AlignCenter);
    fnTextLabel(pnlResult, QStringLiteral("소계"), QRect(570, 0, 200, 40))->setAlignment(Qt::AlignCenter);
    grdMealTicketList = fnPageGrid(pnlResult, QStringLiteral("grdMealTicketList"), 40, QRect(0, 44, 770, 400));
    // The two buttons split the grid's 400 px height: 199 + 2 + 199.
    imgScrollUp = fnStemImage(pnlResult, QStringLiteral("imgScrollUp"), QStringLiteral("IMG_SCROLL_UP"), QRect(776, 44, 40, 199), true);
    imgScrollDown = fnStemImage(pnlResult, QStringLiteral("imgScrollDown"), QStringLiteral("IMG_SCROLL_DOWN"),
        QRect(776, 245, 40, 199), true);
    connect(imgScrollUp, &TImage::Click, this, [this] { prScrollGrid(grdMealTicketList, -cScrollRows, imgScrollUp, imgScrollDown); });
    connect(imgScrollDown, &TImage::Click, this, [this] { prScrollGrid(grdMealTicketList, cScrollRows, imgScrollUp, imgScrollDown); });
    // The scroll buttons are set again whenever the selection moves the grid.
    connect(grdMealTicketList, &QTableWidget::itemSelectionChanged, this,
        [this] { prSetGridButtons(grdMealTicketList, imgScrollUp, imgScrollDown); });
    LB_Date = fnTextLabel(pnlResult, QString(), QRect(0, 460, 300, 40), 17);
    LB_Date->setObjectName(QStringLiteral("LB_Date"));
    fnTextLabel(pnlResult, QStringLiteral("식권매출합계"), QRect(400, 460, 150, 40), 17);
    LB_Amt = fnTextLabel(pnlResult, QString(), QRect(550, 460, 220, 40), 20);
    LB_Amt->setObjectName(QStringLiteral("LB_Amt"));
    LB_Amt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Placed at the origin; InitForm centres it once the page has its size.
    lblNoData = fnTextLabel(this, QStringLiteral("해당 날짜에 발생된 식권 매출이 없습니다."), QRect(0, 0, 500, 40), 18);
    lblNoData->setAlignment(Qt::AlignCenter);

    // A 1 ms single shot, so the search runs from the event loop after the current handler
    // returns, for example after prSelectDate has closed the calendar. Starting it again while it
    // is pending restarts it, so two quick starts give one search.
    tmrRefresh = new QTimer(this);
    tmrRefresh->setSingleShot(true);
    tmrRefresh->setInterval(1);
    connect(tmrRefresh, &QTimer::timeout, this, &TfrmMealTicketSalesSum::prSearch);
}

void TfrmMealTicketSalesSum::prBuildCalendar()
{
    Pan_Select_Date = new QWidget(this);
    Pan_Select_Date->setObjectName(QStringLiteral("Pan_Select_Date"));
    Pan_Select_Date->setAutoFillBackground(true);
    Pan_Select_Date->setStyleSheet(QStringLiteral("#Pan_Select_Date { background: white; border: 1px solid #DDDDDD; }"));
    Pan_Select_Date->resize(340, 400);
    Img_Prev_Month = fnStemImage(Pan_Select_Date, QStringLiteral("Img_Prev_Month"), QStringLiteral("IMG_PREV_MONTH"), QRect(10, 10, 36, 36));
    Lb_CalYearMonth = fnTextLabel(Pan_Select_Date, QString(), QRect(50, 10, 240, 36), 18);
    Lb_CalYearMonth->setAlignment(Qt::AlignCenter);
    Img_Next_Month = fnStemImage(Pan_Select_Date, QStringLiteral("Img_Next_Month"), QStringLiteral("IMG_NEXT_MONTH"), QRect(294, 10, 36, 36));
    connect(Img_Prev_Month, &TImage::Click, this, [this] { prStepMonth(-1); });
    connect(Img_Next_Month, &TImage::Click, this, [this] { prStepMonth(1); });
    Cal_Select_Date = new QCalendarWidget(Pan_Select_Date);
    Cal_Select_Date->setObjectName(QStringLiteral("Cal_Select_Date"));
    // The native navigation bar is hidden; the arrows and Lb_CalYearMonth above replace it.
    Cal_Select_Date->setNavigationBarVisible(false);
    Cal_Select_Date->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Cal_Select_Date->setFirstDayOfWeek(Qt::Sunday);
    // Day and month names in Korean, as the page around it.
    Cal_Select_Date->setLocale(QLocale(QLocale::Korean, QLocale::SouthKorea));
    Cal_Select_Date->setGeometry(10, 50, 320, 260);
    QTextCharFormat saturday;
    saturday.setForeground(QColor(0x53, 0x79, 0xFF));
    QTextCharFormat sunday;
    sunday.setForeground(QColor(0xFB, 0x52, 0x1C));
    Cal_Select_Date->setWeekdayTextFormat(Qt::Saturday, saturday);
    Cal_Select_Date->setWeekdayTextFormat(Qt::Sunday, sunday);
    // A double-click or Enter on a day selects it, as the Select button does.
    connect(Cal_Select_Date, &QCalendarWidget::activated, this, &TfrmMealTicketSalesSum::prSelectDate);
    // Keeps the header in step when the calendar's own keyboard navigation changes the month.
    connect(Cal_Select_Date, &QCalendarWidget::currentPageChanged, this, [this] { prShowCalendarHeader(); });
    Lb_Day = fnTextLabel(Pan_Select_Date, QStringLiteral("Today"), QRect(10, 316, 60, 30));
    Lb_CalDay = fnTextLabel(Pan_Select_Date, QString(), QRect(72, 316, 140, 30));
    for (QLabel* label : { Lb_Day, Lb_CalDay })
        label->installEventFilter(this);
    Img_Cancel_Date = fnStemImage(Pan_Select_Date, QStringLiteral("Img_Cancel_Date"), QStringLiteral("IMG_CANCEL_DATE"),
        QRect(10, 352, 155, 40));
    Img_Select_Date = fnStemImage(Pan_Select_Date, QStringLiteral("Img_Select_Date"), QStringLiteral("IMG_SELECT_DATE"),
        QRect(175, 352, 155, 40));
    connect(Img_Cancel_Date, &TImage::Click, this, &TfrmMealTicketSalesSum::prCloseCalendar);
    connect(Img_Select_Date, &TImage::Click, this, &TfrmMealTicketSalesSum::prSelectDate);
    Pan_Select_Date->hide();
    // Tag 0 marks the calendar as closed; prToggleCalendar reads it.
    prSetImageTag(Img_Combo_Down, 0);
}

void TfrmMealTicketSalesSum::InitForm()
{
    lblNoData->move((width() - lblNoData->width()) / 2, (height() - lblNoData->height()) / 2);
}

void TfrmMealTicketSalesSum::prSetToday()
{
    // The date label, the calendar's today label, the calendar's selection and the result date
    // label all start on the same day.
    FSelectDay = fnGetCurrentDateTime().date();
    Lb_SearchDate->setText(FSelectDay.toString(QStringLiteral("yyyy-MM-dd")));
    Lb_CalDay->setText(FSelectDay.toString(QStringLiteral("yyyy-MM-dd")));
    Cal_Select_Date->setSelectedDate(FSelectDay);
    LB_Date->setText(fnSalesDayText(FSelectDay));
}

void TfrmMealTicketSalesSum::RefreshForm()
{
    prSetToday();
    lblNoData->hide();
    // Each refresh returns to today and searches again through the timer.
    tmrRefresh->start();
}

void TfrmMealTicketSalesSum::prSearch()
{
    lblNoData->hide();
    // The day is captured by value, so the request names the day chosen at the time of the search
    // even if FSelectDay changes before the spinner shows.
    const QDate day = FSelectDay;
    ShowPnlProgressMessage(true, [this, day] {
        prPostRequest(fnMealTicketSalesRequest(gBizRegNo.fnGet(), day), gUrlRequestCafeteriaTicketSalesSummary.fnGet(),
            WM_RESPONSEMEALTICKETSALESLIST);
    });
}

void TfrmMealTicketSalesSum::WMResponseMealTicketSalesList(const QString& AReply)
{
    // The grid is always cleared and rebuilt, and FDataCnt is reset to 0 first, so a reply that is
    // not applied leaves printing refused with the no-data message.
    FDataCnt = 0;
    grdMealTicketList->clear();
    grdMealTicketList->setRowCount(0);
    grdMealTicketList->setColumnCount(3);
    // Column 0 takes the title label's width (420), so the columns line up under the headers.
    grdMealTicketList->setColumnWidth(0, lblMenuTitle->width());
    grdMealTicketList->setColumnWidth(1, 150);
    grdMealTicketList->setColumnWidth(2, 200);
    const TMealTicketSalesReply reply = fnReadMealTicketSales(AReply);
    for (const TMealTicketSalesRow& sales : reply.FRows) {
        const int32_t row = grdMealTicketList->rowCount();
        grdMealTicketList->setRowCount(row + 1);
        prSetCell(grdMealTicketList, row, 0, sales.MealTcktNm, Qt::AlignLeft | Qt::AlignVCenter);
        prSetCell(grdMealTicketList, row, 1, fnSalesCountText(sales.CmptCnt), Qt::AlignRight | Qt::AlignVCenter);
        prSetCell(grdMealTicketList, row, 2, fnSalesAmountText(sales.CmptAmt), Qt::AlignRight | Qt::AlignVCenter);
    }
    // With 40 px rows in the 400 px grid, ten rows fit: five rows leave both buttons off, while
    // fifteen rows turn the down button on.
    prSetGridButtons(grdMealTicketList, imgScrollUp, imgScrollDown);
    // Only an applied reply changes the panels and the figures kept for printing.
    if (reply.FApplied) {
        // Results show only when the reply was counted and has rows; otherwise the no-data text
        // shows instead.
        const bool any = reply.FCounted && !reply.FRows.isEmpty();
        pnlResult->setVisible(any);
        grdMealTicketList->setVisible(any);
        lblNoData->setVisible(!any);
        // The slip prints the day these figures belong to, whatever day
        // a later failed search named.
        FShownDay = FSelectDay;
        FShownTotal = reply.FTotal;
        FShownRows = reply.FRows;
        LB_Date->setText(fnSalesDayText(FShownDay));
        LB_Amt->setText(fnSalesAmountText(reply.FTotal));
        if (reply.FCounted)
            FDataCnt = int32_t(reply.FRows.size());
    }
    // The spinner closes on every path, whether or not the reply was applied.
    ShowPnlProgressMessage(false);
}

void TfrmMealTicketSalesSum::img_PrintClick()
{
    // Without the global list, or with the printer not in use, the page asks for a printer to be
    // set up instead of printing.
    if (!gGlobalList || !gGlobalList->MealTicketPrinter().UsePrinter) {
        prShowMessage(QStringLiteral("식권 프린터를 설정해 주세요."));
        return;
    }
    if (FDataCnt == 0) {
        prShowMessage(QStringLiteral("해당 날짜에 발생된\r\n식권 매출이 없습니다."));
        return;
    }
    prWriteLog(llNone, fnLogText(QStringLiteral("uMealTicketSalesSum.img_PrintClick"),
                           QStringLiteral("식권매출조회 프린트 출력 - Data: %1건").arg(FDataCnt))
            + QLatin1Char(' '));
    // The slip is built from the figures last shown, stamped with the current time.
    const QList<QByteArray> slip = fnMealTicketSalesSlip(FShownDay, FShownTotal, FShownRows, fnGetCurrentDateTime());
    if (FPrintOut)
        FPrintOut(slip);
}

void TfrmMealTicketSalesSum::prToggleCalendar()
{
    // Tag 1 means the calendar is open, so the arrow and the date label work as a toggle.
    if (fnImageTag(Img_Combo_Down) == 1) {
        prCloseCalendar();
        return;
    }
    Img_Combo_Down->setResName(QStringLiteral("IMG_DOWN_CALENDAR_ON"));
    prSetImageTag(Img_Combo_Down, 1);
    // The panel opens just below the date frame: bottom() + 1 is y + height, which is 20 + 50 =
    // 70.
    Pan_Select_Date->move(FDateFrame->x(), FDateFrame->geometry().bottom() + 1);
    Cal_Select_Date->setSelectedDate(FSelectDay);
    // The calendar always opens on the month of the chosen day, whatever month it showed before.
    Cal_Select_Date->setCurrentPage(FSelectDay.year(), FSelectDay.month());
    prShowCalendarHeader();
    Pan_Select_Date->show();
    // Raised so that it is drawn above the result panel.
    Pan_Select_Date->raise();
    // Presses anywhere in the application now reach eventFilter, which closes the calendar on any
    // press outside it.
    qApp->installEventFilter(this);
}

void TfrmMealTicketSalesSum::prCloseCalendar()
{
    // The filter is removed first, so that no press seen after this point closes the calendar a
    // second time.
    qApp->removeEventFilter(this);
    Img_Combo_Down->setResName(QStringLiteral("IMG_DOWN_CALENDAR_OFF"));
    prSetImageTag(Img_Combo_Down, 0);
    Pan_Select_Date->hide();
}

void TfrmMealTicketSalesSum::prSelectDate()
{
    // Only the search label changes here; LB_Date changes only when a reply is applied.
    FSelectDay = Cal_Select_Date->selectedDate();
    Lb_SearchDate->setText(FSelectDay.toString(QStringLiteral("yyyy-MM-dd")));
    prCloseCalendar();
    tmrRefresh->start();
}

void TfrmMealTicketSalesSum::prStepMonth(int32_t ASteps)
{
    // The step starts from day 1 of the month shown.
    const QDate month = fnStepMonth(QDate(Cal_Select_Date->yearShown(), Cal_Select_Date->monthShown(), 1), ASteps);
    Cal_Select_Date->setCurrentPage(month.year(), month.month());
    prShowCalendarHeader();
}

void TfrmMealTicketSalesSum::prShowCalendarHeader()
{
    Lb_CalYearMonth->setText(fnCalendarHeader(QDate(Cal_Select_Date->yearShown(), Cal_Select_Date->monthShown(), 1)));
}

bool TfrmMealTicketSalesSum::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Only presses are handled; every other event goes to the base class unchanged.
    if (AEvent->type() != QEvent::MouseButtonPress)
        return TfrmMealTicketPageBase::eventFilter(AWatched, AEvent);
    if (AWatched == Lb_SearchDate) {
        prToggleCalendar();
        return true;
    }
    if (AWatched == Lb_Day || AWatched == Lb_CalDay) {
        // Moves the calendar to today and selects it there; the search date does not change until
        // Select is pressed.
        const QDate today = fnGetCurrentDateTime().date();
        Cal_Select_Date->setSelectedDate(today);
        Cal_Select_Date->setCurrentPage(today.year(), today.month());
        Lb_CalDay->setText(today.toString(QStringLiteral("yyyy-MM-dd")));
        prShowCalendarHeader();
        return true;
    }
    auto* press = static_cast<QMouseEvent*>(AEvent);
    // A left or right press outside the open calendar closes it. The date label and the arrow
    // count as inside, so their own toggle is not undone by this close.
    if (Pan_Select_Date->isVisible() && (press->button() == Qt::LeftButton || press->button() == Qt::RightButton)) {
        auto* target = qobject_cast<QWidget*>(AWatched);
        const bool inside = target
            && (target == Lb_SearchDate || target == Img_Combo_Down || target == Pan_Select_Date
                || Pan_Select_Date->isAncestorOf(target));
        // Presses on objects that are not widgets never close the calendar.
        if (target && !inside)
            prCloseCalendar();
    }
    // Outside presses are not consumed, so the press still reaches the widget under it.
    return TfrmMealTicketPageBase::eventFilter(AWatched, AEvent);
}

bool TfrmMealTicketSalesSum::fnMessage(int32_t AMsg, const QString& AReply, qintptr)
{
    switch (AMsg) {
    case WM_RESPONSEMEALTICKETSALESLIST:
        WMResponseMealTicketSalesList(AReply);
        return true;
    case WM_RESPONSEERROR:
        // A failed request only closes the spinner, leaving the previous results on screen.
        ShowPnlProgressMessage(false);
        return true;
    default:
        return false;
    }
}
