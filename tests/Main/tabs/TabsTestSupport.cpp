/*
 * Builds the fixed orders, clock, services and tabs that the order-tab tests run against.
 * TOrderBoard keeps its own list of orders keyed by order number. prPut, prChange and prRemove
 * edit only that list, and prPublish hands deep copies of it to the store, so an edit reaches a
 * tab only after the next publication. fnServices gives the tabs closures that count store lookups
 * and record detail requests. fnShowInTab builds a finished or in-progress tab over those
 * services, refreshes it and selects or focuses one order.
 */
#include "TabsTestSupport.h"

#include <algorithm>

#include <QCoreApplication>
#include <QTextCursor>
#include <QTextDocument>

#include "Agent/Main/tabs/uOnFinish.h"
#include "Agent/Main/tabs/uOnProgress.h"
#include "Agent/Main/tabs/uOrderList.h"
#include "Platform/Messages.h"
#include "tests/support/WidgetTestSupport.h"

// QTextCursor::charFormat gives the format of the character before the cursor, so stepping one
// character forward reads the first character's format. fontPointSize is zero or below when no
// point size was set, and std::max turns that into 0.
double fnFirstPointSize(const QString& AHtml)
{
    QTextDocument document;
    document.setHtml(AHtml);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::NextCharacter);
    return std::max(0.0, cursor.charFormat().fontPointSize());
}

QDateTime fnTabsNow()
{
    return QDateTime(QDate(2026, 12, 13), QTime(12, 0, 0));
}

// Zero-padded four-digit year, month and day, eight digits in all.
QString fnDateText(const QDateTime& AMoment)
{
    return AMoment.toString(QStringLiteral("yyyyMMdd"));
}

// A 24-hour clock with zero padding, so fnTabsNow's noon gives "120000".
QString fnTimeText(const QDateTime& AMoment)
{
    return AMoment.toString(QStringLiteral("HHmmss"));
}

// Every order gets the same store, delivery code, expected times and amounts. Its settle, order
// and accept stamps all carry one moment, AMinutesAgo minutes before fnTabsNow. With the default
// of 5 that moment is 11:55:00, written as "115500".
std::unique_ptr<TOrder> fnMakeOrder(const QString& AOrdNo, const QString& AOrdTpCd, const QString& ACode,
                                    int AMinutesAgo)
{
    auto order = std::make_unique<TOrder>();
    order->FOrdNo = AOrdNo;
    order->FOrdId = QStringLiteral("B2612130") + AOrdNo;
    order->FPatstoNo = QStringLiteral("P001");
    order->FPatstoNm = QStringLiteral("포카니 분식");
    order->FOrdTpCd = AOrdTpCd;
    // Only "01" and "02" have their own names; every other code, including "04", gets the third
    // name.
    order->FOrdTpNm = AOrdTpCd == QLatin1String("01")   ? QStringLiteral("배달")
                      : AOrdTpCd == QLatin1String("02") ? QStringLiteral("포장")
                                                         : QStringLiteral("매장");
    order->FDelvTpCd = QStringLiteral("01");
    // The offset is -60 × AMinutesAgo seconds, so a negative argument places the order after
    // fnTabsNow.
    const QDateTime settled = fnTabsNow().addSecs(-60 * AMinutesAgo);
    order->SetSetlDt(fnDateText(settled));
    order->SetSetlTm(fnTimeText(settled));
    order->FOrdDt = fnDateText(settled);
    order->FOrdTm = fnTimeText(settled);
    order->FAcptDt = fnDateText(settled);
    order->FAcptTm = fnTimeText(settled);
    order->FCookCmptExptTm = QStringLiteral("20");
    order->FDelvCmptExptTm = QStringLiteral("40");
    order->FDelvProgStatCd = QStringLiteral("00");
    order->FOrdAmt = 23000;
    order->FDelvFee = 3000;
    order->SetOrdProgStatCd(ACode);
    return order;
}

TOrderBoard::TOrderBoard()
    // State threads pass once when an order is filed and then wait: cards
    // get their messages from the tests.
    : FStore(std::make_unique<TOrderStore>(nullptr, nullptr, 3600 * 1000))
{
}

TOrderBoard::~TOrderBoard() = default;

// Both closures capture this, so the services must not be used after the board is gone. Every call
// of Store bumps FStoreCalls before it returns the store. RequestOrderDetail keeps only the order
// number and ignores the handle and the second string.
TOrderTabServices TOrderBoard::fnServices()
{
    TOrderTabServices services;
    services.Store = [this] {
        ++FStoreCalls;
        return FStore.get();
    };
    services.RequestOrderDetail = [this](THandle, const QString&, const QString& AOrdNo) {
        FDetailRequests.push_back(AOrdNo);
    };
    return services;
}

// An order already listed under the same number is replaced. The setup runs on the freshly built
// order before it is stored, and an empty setup is skipped.
void TOrderBoard::prPut(const QString& AOrdNo, const QString& AOrdTpCd, const QString& ACode, int AMinutesAgo,
                        const TOrderSetup& ASetup)
{
    std::unique_ptr<TOrder> order = fnMakeOrder(AOrdNo, AOrdTpCd, ACode, AMinutesAgo);
    if (ASetup)
        ASetup(*order);
    FListed[AOrdNo] = std::move(order);
}

// Only a listed number runs the setup; an unknown number does nothing.
void TOrderBoard::prChange(const QString& AOrdNo, const TOrderSetup& ASetup)
{
    if (auto found = FListed.find(AOrdNo); found != FListed.end())
        ASetup(*found->second);
}

// The store still holds the order until the next prPublish.
void TOrderBoard::prRemove(const QString& AOrdNo)
{
    FListed.erase(AOrdNo);
}

// CopyFull fills new objects, so the store gets orders distinct from the board's, and later
// prChange calls stay out of the store until the next publication. With nothing listed, the store
// receives an empty full list.
void TOrderBoard::prPublish()
{
    TOrderDictionary received;
    for (const auto& [ordNo, order] : FListed) {
        auto copy = std::make_unique<TOrder>();
        copy->CopyFull(*order);
        received.emplace(ordNo, std::move(copy));
    }
    FStore->SetOrderList(received);
}

// Both message parameters are zero; the order number travels only in the payload.
void prPostOrderMessage(QObject* AReceiver, int AMsg, const QString& AOrdNo)
{
    fnPostMessage(AReceiver, AMsg, 0, 0, fnMakePayload(AOrdNo));
}

// The tab is parented to AWindow and sized to its whole rect. The finished tab keeps its default
// services with only the order part replaced by the board's. The order is selected through the
// finished tab's order list, but focused directly on the in-progress tab.
TOrderDetailPane* fnShowInTab(QWidget* AWindow, TOrderBoard& ABoard, bool AFinished, const QString& AOrdNo)
{
    if (AFinished) {
        TOnFinishServices services = fnDefaultOnFinishServices();
        services.Orders = ABoard.fnServices();
        auto* tab = new TfrmOnFinish(AWindow, services);
        tab->setGeometry(AWindow->rect());
        AWindow->show();
        tab->RefreshOrder();
        tab->fnOrderList()->SetSelectOrder(AOrdNo);
        return tab->fnDetailPane();
    }
    auto* tab = new TfrmOnProgress(AWindow, ABoard.fnServices());
    tab->setGeometry(AWindow->rect());
    AWindow->show();
    tab->RefreshOrder();
    tab->SetFocusOrder(AOrdNo);
    return tab->fnDetailPane();
}

bool fnSaveSettled(QWidget* AWindow, const QString& AName)
{
    // Queued events, layout among them, run before the picture is taken.
    QCoreApplication::processEvents();
    return fnSaveScreenshot(AWindow, AName);
}
