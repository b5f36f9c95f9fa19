/*
 * Draws order slips, the order-sales summary and a test page on driver printers through
 * TGenericCanvas. Receipt_Generic_Output finds the printer slot, matches the order type to a row
 * of cGenericTypeSlips, whose member pointers pick that type's switches and copy counts out of the
 * slot. It then opens one document per copy and lets a TGenericSlip draw it from top to bottom,
 * moving its y down after every line. The summary walks the fixed cSummaryRows table, taking the
 * caller's texts by the index pairs in each row. Each document ends when its canvas is destroyed,
 * before the device is released, and the injected sleep runs after every slip copy.
 */
#include "Agent/Print/ui/uGenericPrint.h"

#include <array>
#include <cmath>
#include <thread>

#include <QPagedPaintDevice>

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderConst.h"
#include "Agent/Print/uSlipBlocks.h"

// The logo is compiled into this static library; registering it explicitly
// keeps the linker from dropping it.
static void prInitGenericImages()
{
    // A function-local static is initialised only once, so the resource is registered on the first
    // call only, however often the test page is printed.
    static const bool registered = [] {
        Q_INIT_RESOURCE(uGenericImages);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

// Every slip and summary line is drawn at this one size; only the slot's large switch changes the
// look of a line.
constexpr int32_t cFontSize = 10;
// Paid after each copy, the last one included.
constexpr uint32_t cCopyPauseMs = 500;

QString fnMoney(double AValue)
{
    return QString::fromLatin1(fnMoneyText(AValue));
}

// "주문일시 2024.01.05 12:34" from a "YYYYMMDDHHNN..." text.
QString fnDateLine(const QString& ALabel, const QString& ADateTime)
{
    // QString::mid past the end gives an empty string, so a text shorter than 12 characters leaves
    // its missing fields blank while the dots, blank and colon are still printed.
    return ALabel + ADateTime.left(4) + u'.' + ADateTime.mid(4, 2) + u'.' + ADateTime.mid(6, 2) + u' '
        + ADateTime.mid(8, 2) + u':' + ADateTime.mid(10, 2);
}

// Which slip of an order is drawn.
enum TGenericSlipKind : uint8_t { gskCustom, gskShop };

// The slip switch and copy count of an order type.
struct TGenericTypeSlips
{
    const QString& FOrdTpCd;
    // Read as slot.*FCustom and so on, so one loop in Receipt_Generic_Output serves all three
    // order types.
    bool TPrinterSetting::*FCustom;
    int32_t TPrinterSetting::*FCustomCount;
    bool TPrinterSetting::*FShop;
    int32_t TPrinterSetting::*FShopCount;
};

// Orders of any other type match no row, and Receipt_Generic_Output then prints nothing and
// reports success.
const std::array<TGenericTypeSlips, 3> cGenericTypeSlips = {{
    {cOrderTypeCodes.at(otDelv), &TPrinterSetting::DeliCheck_custom, &TPrinterSetting::DeliCount_custom,
     &TPrinterSetting::DeliCheck_shop, &TPrinterSetting::DeliCount_shop},
    {cOrderTypeCodes.at(otPack), &TPrinterSetting::PackCheck_custom, &TPrinterSetting::PackCount_custom,
     &TPrinterSetting::PackCheck_shop, &TPrinterSetting::PackCount_shop},
    {cOrderTypeCodes.at(otShop), &TPrinterSetting::RevCheck_custom, &TPrinterSetting::RevCount_custom,
     &TPrinterSetting::RevCheck_shop, &TPrinterSetting::RevCount_shop},
}};

// One slip drawn line by line on one document; y moves down as lines go,
// 1 mm apart.
class TGenericSlip
{
public:
    // A status code of "90" marks the order as cancelled; the prefix and the minus sign then go in
    // front of menu names, quantities and amounts. FSpecial copies the global special-store switch
    // at construction, and y starts at the canvas's top margin.
    TGenericSlip(TGenericCanvas& ACanvas, const TOrder& AOrder, const TPrinterSetting& ASlot, int32_t AForm)
        : FCanvas(ACanvas)
        , FOrder(AOrder)
        , FLarge(ASlot.PrintLarge)
        , FOrigin(ASlot.PlaceOrigin)
        , FForm(AForm)
        , FCancelled(AOrder.OrdProgStatCd() == QLatin1String("90"))
        , FSpecial(gShopMealSpclStoYN)
        , FPrefix(FCancelled ? QStringLiteral("(취소)") : QString())
        , FSign(FCancelled ? QStringLiteral("-") : QString())
        , FY(ACanvas.TopMargin())
    {
    }

    // The customer slip adds the delivery address, the customer's contact, the fee notice and,
    // when the slot asks for it, the origin text; the shop slip adds the member line and, for
    // deliveries, only a robot ticket.
    void prDraw(TGenericSlipKind AKind, bool AReissue)
    {
        const bool custom = AKind == gskCustom;
        if (AReissue)
            prLine(QStringLiteral("-재발행-"), gaCentre);
        prLine(QStringLiteral("[Pokani] ") + fnTypeName() + (FOrder.FRsrvYN ? QStringLiteral(" 예약") : QString())
                   + (custom ? QStringLiteral(" 전표 (고객용)") : QStringLiteral(" 전표 (가게용)")),
               gaCentre, true, true);
        prLine(QStringLiteral("가 게 명 ") + FOrder.FPatstoNm + u'(' + FOrder.FPatstoNo + u')');
        prLine(QStringLiteral("주문번호 ") + FOrder.FOrdId);
        prLine(fnDateLine((FCancelled ? QStringLiteral("취소") : QStringLiteral("주문")) + QStringLiteral("일시 "),
                          FCancelled ? FOrder.FCnclDttm : FOrder.SetlDt() + FOrder.SetlTm()));
        // The scan time appears only at special stores, for packaging or shop-meal orders that are
        // not cancelled and that carry a completion time.
        if (FSpecial && (fnIsType(otPack) || fnIsType(otShop)) && !FCancelled && !FOrder.FCmptDttm.trimmed().isEmpty())
            prLine(fnDateLine(QStringLiteral("스캔일시 "), FOrder.FCmptDttm));
        prRule();
        if (!custom)
            prMemberLine();
        if (fnIsType(otPack))
            prPackaging();
        if (fnIsType(otShop))
            prShopMeal(!custom);
        if (fnIsType(otDelv))
            custom ? prDeliveryAddress() : prRobotTicketOnly();
        if (custom)
            prCustomerContact();
        prRequests(custom);
        prMenus();
        if (fnIsType(otDelv))
            prPair(FPrefix + QStringLiteral("배달비"), FSign + fnMoney(FOrder.FDelvFee), true, true);
        prRule();
        // The total adds the delivery fee to the order amount: 12000 and 3000 print as the money
        // text of 15000, after "-" when cancelled.
        prPair(QStringLiteral("합계(") + (FCancelled ? QStringLiteral("결제취소") : QStringLiteral("결제완료")) + u')',
               FSign + fnMoney(FOrder.FOrdAmt + FOrder.FDelvFee), true, true);
        prLine(QString(), gaLeft, false, true);
        prLine(fnNoteLine(custom));
        if (custom) {
            prRule();
            prFeeNotice();
            if (FOrigin) {
                prLine(QStringLiteral("[원산지 표시]"));
                prLine(FOrder.FPatStoCooCont);
            }
        }
        prLine(QString(), gaLeft, false, true);
    }

private:
    bool fnIsType(TOrderType AType) const { return FOrder.FOrdTpCd == cOrderTypeCodes.at(AType); }

    QString fnTypeName() const
    {
        // Shop-meal orders at ordinary stores get a fixed name; every other order prints its own
        // type name.
        return fnIsType(otShop) && !FSpecial ? QStringLiteral("매장식사") : FOrder.FOrdTpNm;
    }

    QString fnNoteLine(bool ACustom) const
    {
        const QString what = FCancelled ? QStringLiteral("취소내역") : QStringLiteral("상세내역");
        const QString where = ACustom ? QStringLiteral("배달앱주문상세") : QStringLiteral("라운지주문상세");
        return QStringLiteral("※%1은 %2에서 확인하세요").arg(what, where);
    }

    // A line; E marks it large when the slot prints emphasised lines large.
    void prLine(const QString& AText, TGenericAlign AAlign = gaLeft, bool ABold = false, bool AEmphasised = false)
    {
        // The canvas returns the y below the drawn text, which may sit on a new page; the gap is
        // then added. A line is large only when it is emphasised and the slot prints large.
        FY = FCanvas.Draw_Generic_Line(FY, cFontSize, AAlign, AText, ABold, AEmphasised && FLarge) + FCanvas.Gap();
    }

    void prRule() { prLine(QStringLiteral("-LINE-")); }

    // A label at the left and its value right-aligned on the same line.
    void prPair(const QString& ALabel, const QString& AValue, bool ABold, bool AEmphasised)
    {
        // The label leaves FY where it is, so the value is drawn on the same y and only the
        // value's line moves FY.
        FCanvas.Draw_Generic_Line(FY, cFontSize, gaLeft, ALabel, ABold, AEmphasised && FLarge);
        prLine(AValue, gaRight, ABold, AEmphasised);
    }

    void prMemberLine()
    {
        const QString progress = FOrder.OrdProgStatCd();
        // Nothing is printed without the member's agreement or a positive order count, or when the
        // status is "90" or "40".
        if (!FOrder.FAgrmYN || FOrder.FMemberOrderCnt <= 0 || progress == QLatin1String("90")
            || progress == QLatin1String("40"))
            return;
        // A count of 1 prints the first-order text; 3 prints "[3번째 주문]".
        prLine(FOrder.FMemberOrderCnt == 1
                   ? QStringLiteral("우리 가게 [첫 주문] 고객님이에요!")
                   : QStringLiteral("우리 가게 [%1번째 주문] 고객님이에요!").arg(FOrder.FMemberOrderCnt),
               gaCentre);
        prRule();
    }

    void prVisitTime()
    {
        // FRsrvTm is read as "HHMM": "1830" prints "18:30".
        prLine(QStringLiteral("방문시간 ") + FOrder.FRsrvTm.mid(0, 2) + u':' + FOrder.FRsrvTm.mid(2, 2), gaLeft, false,
               true);
    }

    void prTicket() { prLine(QStringLiteral("번호표 ") + FOrder.FTcktNo, gaLeft, false, true); }

    void prPackaging()
    {
        if (FOrder.FRsrvYN)
            prVisitTime();
        prTicket();
        prRule();
    }

    // Special stores print only the waiting number. Reservations print the visit time and the
    // ticket, plus the head count on shop slips. Walk-ins print the table number, when there is
    // one, and the ticket.
    void prShopMeal(bool AVisitCount)
    {
        if (FSpecial) {
            prLine(QStringLiteral("대기번호 ") + FOrder.FTcktNo, gaLeft, true, true);
        } else if (FOrder.FRsrvYN) {
            prVisitTime();
            prTicket();
            if (AVisitCount) {
                // Right below the ticket line, without the gap.
                FY -= FCanvas.Gap();
                prLine(QStringLiteral("방문인원 ") + QStringLiteral("%1명").arg(FOrder.FRsrvVisiPeplCnt), gaLeft, false,
                       true);
            }
        } else {
            if (!FOrder.FTblNo.isEmpty())
                prLine(QStringLiteral("테이블 번호 ") + FOrder.FTblNo);
            prTicket();
        }
        prRule();
    }

    void prDeliveryAddress()
    {
        prLine(QStringLiteral("[배달주소]"));
        // Owner deliveries label the first line as an address and add no lot-number line; robot
        // deliveries add the destination in its place.
        prLine((FOrder.OwnerDelvYN() ? QStringLiteral("(주소)") : QStringLiteral("(도로명)")) + FOrder.FDelvAddrRoadNm,
               gaLeft, true, true);
        if (FOrder.RbtDelvYN())
            prLine(QStringLiteral("(도착지)") + FOrder.FDelvRobotPOI, gaLeft, true, true);
        else if (!FOrder.OwnerDelvYN())
            prLine(QStringLiteral("(지번)") + FOrder.FDelvAddrLotNoNm, gaLeft, true, true);
        prLine(QString(), gaLeft, false, true);
        prRule();
        // The ticket and robot name follow only for robot deliveries, and the closing rule is
        // drawn only when at least one of them was printed.
        if (!FOrder.RbtDelvYN())
            return;
        bool drawn = false;
        if (!FOrder.FTcktNo.isEmpty()) {
            // Bold here follows the slot's large switch.
            prLine(QStringLiteral("번호표 ") + FOrder.FTcktNo, gaLeft, FLarge, true);
            drawn = true;
        }
        if (!FOrder.FDelvRobotNm.isEmpty()) {
            prLine(QStringLiteral("배달로봇 ") + FOrder.FDelvRobotNm, gaLeft, FLarge, true);
            drawn = true;
        }
        if (drawn)
            prRule();
    }

    void prRobotTicketOnly()
    {
        // Shop slips show the ticket only for robot deliveries that have one.
        if (!FOrder.RbtDelvYN() || FOrder.FTcktNo.isEmpty())
            return;
        prTicket();
        prRule();
    }

    void prCustomerContact()
    {
        prLine(QStringLiteral("[고객 연락처]"));
        prLine(fnContactNumber(FOrder.FOrdConadrNo), gaLeft, true, true);
        prLine(QStringLiteral("※고객정보도용시 법적책임을 받을수있습니다"));
    }

    void prRequests(bool ACustom)
    {
        // Special-store shop meals drop the owner's request. Other orders without a request print
        // the no-request text, except shop meals, which then get no header at all. Customer slips
        // rule above the block; shop slips rule below it.
        QString text = FOrder.FEtcReqPntCont;
        if (FSpecial && fnIsType(otShop))
            text.clear();
        if (text.isEmpty() && !fnIsType(otShop))
            text = QStringLiteral("요청사항없음");
        const bool header = !(fnIsType(otShop) && text.isEmpty());
        if (header) {
            if (ACustom)
                prRule();
            prLine(QStringLiteral("[요청사항]"));
        }
        if (!text.isEmpty())
            prLine(QStringLiteral("사장님 : ") + text, gaLeft, true, true);
        if (fnIsType(otDelv)) {
            const QString rider = FOrder.FDelvOrdReqPntCont.isEmpty() ? QStringLiteral("요청사항없음")
                                                                       : FOrder.FDelvOrdReqPntCont;
            prLine(QStringLiteral("기사님 : ") + rider, gaLeft, true, true);
        }
        if (fnIsType(otDelv) || fnIsType(otPack)) {
            // Only code "02" selects the reusable bowl and the spoon-and-fork mark; any other code
            // prints the disposable text and "X".
            prLine(QStringLiteral("포장방식 : ")
                       + (FOrder.FUseBowlDivCd == QLatin1String("02") ? QStringLiteral("다회용기(식사 후 수거)")
                                                                       : QStringLiteral("일회용")),
                   gaLeft, true, true);
            prLine(QStringLiteral("수저포크 : ")
                       + (FOrder.FOrdReqPntCd == QLatin1String("02") ? QStringLiteral("O") : QStringLiteral("X")),
                   gaLeft, true, true);
        }
        if (!ACustom && header)
            prRule();
    }

    void prMenu(const QString& AName, int32_t AQty, int32_t AAmt, const QStringList& AOptions)
    {
        // For a cancelled order, the quantity 2 prints as "-2" and the amount as "-" before the
        // money text.
        FY = FCanvas.Draw_Generic_Menu_Line(FY, cFontSize, FSign + fnMoney(AAmt), FSign + QString::number(AQty),
                                            FPrefix + AName, FLarge)
            + FCanvas.Gap();
        for (const QString& option : AOptions) {
            if (!option.isEmpty())
                prLine(QStringLiteral(" └ ") + option, gaLeft, false, true);
        }
        // The empty line separates one menu and its options from the next.
        prLine(QString(), gaLeft, false, true);
    }

    void prMenus()
    {
        prRule();
        // The header label leaves FY in place; the padded column titles on the right advance it.
        FCanvas.Draw_Generic_Line(FY, cFontSize, gaLeft, QStringLiteral("메뉴명"), false, false);
        prLine(Pad_Text(QStringLiteral("수량"), 4) + Pad_Text(QStringLiteral("금액"), 10, true), gaRight);
        prRule();
        // Form 0, which includes a PForm text that is not a number, lists the plain order details;
        // any other form lists the special store's menu groups.
        if (FForm == 0) {
            for (const TOrderDetail& line : FOrder.GetOrderDetailList()) {
                QStringList options;
                for (const TMenuOption& option : line.MenuOptions)
                    options.append(option.OptnNm);
                prMenu(line.MenuNm, line.OrdQty, line.OrdAmt, options);
            }
            return;
        }
        for (const TSpclStoOrderDetail& group : FOrder.GetSpclStoOrderDetailList()) {
            if (!group.MenuGrpNm.isEmpty())
                prLine(QStringLiteral("[%1]").arg(group.MenuGrpNm), gaLeft, true, true);
            for (const TSpclStoMenu& menu : group.Menus) {
                QStringList options;
                for (const TSpclOption& option : menu.Options)
                    options.append(option.OptnNm);
                prMenu(menu.MenuNm, menu.OrdQty, menu.OrdAmt, options);
            }
        }
    }

    void prFeeNotice()
    {
        // The fee text is shown only when settlement succeeded with a non-negative fee; otherwise
        // the label stands alone.
        if ((FSpecial && fnIsType(otShop)) || FCancelled)
            return;
        const QString label = QStringLiteral("[참고] Pokani 중개 수수료");
        if (FOrder.FOrdAjstStatCd == oascSuccess && FOrder.FMediFeeAmt >= 0)
            prPair(label, fnMoney(FOrder.FMediFeeAmt), false, false);
        else
            prLine(label);
        prLine(QString(), gaLeft, false, true);
        prLine(QStringLiteral("※Pokani는 소상공인과의 상생을 위하여 중개수수료(0∼2%), 결제수수료(0.5∼3%)를 유지하고 "
                              "있습니다."));
        prRule();
    }

    TGenericCanvas& FCanvas;
    // Held by reference: the order must live at least as long as the slip.
    const TOrder& FOrder;
    const bool FLarge;
    const bool FOrigin;
    const int32_t FForm;
    const bool FCancelled;
    const bool FSpecial;
    const QString FPrefix;
    const QString FSign;
    int32_t FY;
};

// The rows of the order-sales summary: a heading, or a label with two texts
// of the job; some follow a 5 mm gap instead of 1 mm.
struct TSummaryRow
{
    const char* FText;
    TGenericAlign FAlign;
    bool FWideGap;
    // Read together with FSecond as indices into the caller's texts.
    int FFirst;  // -1: a heading
    int FSecond;
};

// The index pairs cover 0 to 23 once each, matching the 24 texts of the summary.
const std::array<TSummaryRow, 24> cSummaryRows = {{
    {"=LINE=", gaLeft, false, -1, -1},
    {"매출요약출력", gaCentre, true, -1, -1},
    {"=LINE=", gaLeft, true, -1, -1},
    {"** 주문수단별 **", gaLeft, true, -1, -1},
    {"☞ 배달주문", gaLeft, true, -1, -1},
    {"  [ 완료", gaLeft, false, 0, 1},
    {"  [ 취소", gaLeft, false, 2, 3},
    {"☞ 포장주문", gaLeft, true, -1, -1},
    {"  [ 완료", gaLeft, false, 4, 5},
    {"  [ 일반", gaLeft, false, 6, 7},
    {"  [ 예약", gaLeft, false, 8, 9},
    {"  [ 취소", gaLeft, false, 10, 11},
    {"☞ 매장주문", gaLeft, true, -1, -1},
    {"  [ 완료", gaLeft, false, 12, 13},
    {"  [ 일반", gaLeft, false, 14, 15},
    {"  [ 예약", gaLeft, false, 16, 17},
    {"  [ 취소", gaLeft, false, 18, 19},
    {"-LINE-", gaLeft, true, -1, -1},
    {"▶ 전체합계 ◀", gaCentre, false, -1, -1},
    {"-LINE-", gaLeft, false, -1, -1},
    {"    완료", gaLeft, true, 20, 21},
    {"    취소", gaLeft, false, 22, 23},
    {"=LINE=", gaLeft, true, -1, -1},
    {nullptr, gaCentre, true, -1, -1},  // the time
}};

// Millimetres to device pixels, rounded: 5 mm at 300 dpi gives 5 × 300 / 25.4 = 59.06, so 59.
int32_t fnPixelsY(const QPagedPaintDevice& ADevice, double AMillimetres)
{
    return static_cast<int32_t>(std::lround(AMillimetres * ADevice.logicalDpiY() / 25.4));
}

}  // namespace

TGenericPrinterOutput::TGenericPrinterOutput(TOpenGenericPrinter AOpenPrinter, TSleepProc ASleep)
    : FOpenPrinter(std::move(AOpenPrinter))
    , FSleep(std::move(ASleep))
{
    if (!FSleep) {
        FSleep = [](uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); };
    }
}

std::unique_ptr<QPagedPaintDevice> TGenericPrinterOutput::fnOpen(const QString& APrinterName, const char* ATag)
{
    std::unique_ptr<QPagedPaintDevice> device = FOpenPrinter(APrinterName);
    if (!device) {
        prWriteLog(llError, fnLogText(QString::fromLatin1(ATag),
                                      QStringLiteral("%1 프린터를 찾을 수 없습니다.").arg(APrinterName)));
    }
    return device;
}

bool TGenericPrinterOutput::Receipt_Generic_Output(const QString& APrinterName, int32_t ASlotIndex,
                                                   int32_t APrintAllCustShop, bool AReissue, const TOrder& AOrder)
{
    // Without a global list, the slot list is empty and any index fails.
    const QList<TPrinterSetting> slots = gGlobalList ? gGlobalList->PrinterList() : QList<TPrinterSetting>();
    if (ASlotIndex < 0 || ASlotIndex >= slots.size())
        return false;
    const TPrinterSetting& slot = slots.at(ASlotIndex);
    bool number = false;
    // " 1 " trims and parses to 1; "2" or higher draws nothing; a text that is not a number is
    // drawn as form 0.
    const int32_t form = slot.PForm.trimmed().toInt(&number);
    if (number && form >= 2)
        return false;
    const TGenericTypeSlips* slips = nullptr;
    // The loop does not stop at a match, so the last matching row wins.
    for (const TGenericTypeSlips& entry : cGenericTypeSlips) {
        if (AOrder.FOrdTpCd == entry.FOrdTpCd)
            slips = &entry;
    }
    if (!slips)
        return true;
    const struct
    {
        TGenericSlipKind FKind;
        bool FWanted;
        bool FSwitch;
        int32_t FCopies;
    } kinds[] = {
        {gskCustom, APrintAllCustShop == 0 || APrintAllCustShop == 1, slot.*slips->FCustom, slot.*slips->FCustomCount},
        {gskShop, APrintAllCustShop == 0 || APrintAllCustShop == 2, slot.*slips->FShop, slot.*slips->FShopCount},
    };
    for (const auto& kind : kinds) {
        if (!kind.FWanted || !kind.FSwitch)
            continue;
        // A reissue prints exactly one copy of each wanted slip, whatever the slot's count; a
        // count of zero or less prints none.
        const int32_t copies = AReissue ? 1 : kind.FCopies;
        for (int32_t copy = 0; copy < copies; ++copy) {
            std::unique_ptr<QPagedPaintDevice> device = fnOpen(APrinterName, "uPrint.Receipt_Generic_Output");
            // A missing printer stops the remaining copies and kinds, but copies already drawn
            // stay printed.
            if (!device)
                return false;
            {
                // The inner scope ends the document by destroying the canvas before the device is
                // released.
                TGenericCanvas canvas(*device);
                TGenericSlip(canvas, AOrder, slot, number ? form : 0).prDraw(kind.FKind, AReissue);
            }
            device.reset();
            FSleep(cCopyPauseMs);
        }
    }
    return true;
}

bool TGenericPrinterOutput::Sales_Summary_Generic_Output(const QStringList& ATexts, const QString& APrinterName)
{
    std::unique_ptr<QPagedPaintDevice> device = fnOpen(APrinterName, "uPrint.Sales_Summary_Generic_Output");
    if (!device)
        return false;
    // A missing index gives an empty text, so a short list prints blank values rather than
    // failing.
    const auto text = [&](int index) { return index >= 0 && index < ATexts.size() ? ATexts.at(index) : QString(); };
    const int32_t wideGap = fnPixelsY(*device, 5);
    TGenericCanvas canvas(*device);
    int32_t y = canvas.TopMargin();
    bool first = true;
    for (const TSummaryRow& row : cSummaryRows) {
        // Every row but the first is spaced from the one above by its own gap: 5 mm for wide rows,
        // else the canvas gap.
        if (!first)
            y += row.FWideGap ? wideGap : canvas.Gap();
        first = false;
        if (!row.FText) {
            y = canvas.Draw_Generic_Line(y, cFontSize, gaCentre,
                                         fnGetCurrentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")), false,
                                         false);
            continue;
        }
        const QString label = QString::fromUtf8(row.FText);
        // Only the summary title is drawn bold and large.
        const bool title = row.FAlign == gaCentre && row.FFirst < 0 && label == QStringLiteral("매출요약출력");
        if (row.FFirst < 0) {
            y = canvas.Draw_Generic_Line(y, cFontSize, row.FAlign, label, title, title);
            continue;
        }
        // The label keeps y in place; the right-aligned value line beside it moves y down.
        canvas.Draw_Generic_Line(y, cFontSize, gaLeft, label, false, false);
        const bool total = row.FFirst >= 20;
        // Total rows pad the first text to 28 and the right-aligned second to 10, then add two
        // blanks; other rows pad the first to 30 and close the second with " ]", so "150,000"
        // becomes " 150,000 ]".
        const QString value = total ? Pad_Text(text(row.FFirst), 28) + Pad_Text(text(row.FSecond), 10, true)
                                          + QStringLiteral("  ")
                                    : Pad_Text(text(row.FFirst), 30)
                                          + Pad_Text(text(row.FSecond) + QStringLiteral(" ]"), 10, true);
        y = canvas.Draw_Generic_Line(y, cFontSize, gaRight, value, false, false);
    }
    return true;
}

bool TGenericPrinterOutput::Generic_Printer_Test_Print(const QString& APrinterName)
{
    std::unique_ptr<QPagedPaintDevice> device = fnOpen(APrinterName, "uPrint.Generic_Printer_Test_Print");
    if (!device)
        return false;
    // A 10 mm margin at 600 dpi is 600 × 10 / 25.4 = 236.2, so 236 pixels.
    const int32_t margin = static_cast<int32_t>(std::lround(10.0 * device->logicalDpiX() / 25.4));
    // Registers the resource before the logo is loaded from it below.
    prInitGenericImages();
    TGenericCanvas canvas(*device);
    // The returned corner is the image's bottom-right, so the text starts under the logo at the
    // left margin.
    const QPoint corner = canvas.Draw_Bitmap_Scaled(QPoint(margin, margin), QImage(QStringLiteral(":/IMG_POKANI")));
    QFont font(fnGenericFontFamily());
    font.setPointSize(12);
    font.setBold(true);
    const int32_t height = canvas.prDrawAt(QPoint(margin, corner.y()), font, QStringLiteral("이용해 주셔서"));
    // The second line sits directly under the first, by the first line's height.
    canvas.prDrawAt(QPoint(margin, corner.y() + height), font, QStringLiteral("감사합니다."));
    return true;
}
