#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QDateTime>
#include <QString>

#include "Agent/Main/tabs/uOrderTabServices.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderStore.h"
#include "tests/support/ClockFake.h"

class QWidget;
class TOrderDetailPane;

// The point size a label's rich text draws its first character at; 0 when
// the text names none (a size on HTML's seven steps is none).
double fnFirstPointSize(const QString& AHtml);

// The moment every test of the tabs starts at (local time).
QDateTime fnTabsNow();
QString fnDateText(const QDateTime& AMoment);
QString fnTimeText(const QDateTime& AMoment);

// An order as the service lists it: type "01" delivery, "02" packaging,
// "04" shop meal; settled and accepted the given minutes before now.
std::unique_ptr<TOrder> fnMakeOrder(const QString& AOrdNo, const QString& AOrdTpCd, const QString& ACode,
                                    int AMinutesAgo = 5);
using TOrderSetup = std::function<void(TOrder&)>;

// An order store filled the way the list threads fill it, and the services
// the tabs use, recording the detail requests and how often the store was
// asked for.
class TOrderBoard
{
public:
    TOrderBoard();
    ~TOrderBoard();

    TOrderStore& fnStore() { return *FStore; }
    TOrderTabServices fnServices();

    // Lists the order from the next publication on (replacing one of the
    // same number); the setup changes it first.
    void prPut(const QString& AOrdNo, const QString& AOrdTpCd, const QString& ACode, int AMinutesAgo = 5,
               const TOrderSetup& ASetup = {});
    void prChange(const QString& AOrdNo, const TOrderSetup& ASetup);
    void prRemove(const QString& AOrdNo);
    // Hands the listed orders to the store as one full list.
    void prPublish();
    // A copy as the store hands it out, with its location.
    std::unique_ptr<TOrder> fnCopy(const QString& AOrdNo) { return FStore->GetOrder(AOrdNo); }

    std::vector<QString> FDetailRequests;
    int FStoreCalls = 0;

private:
    std::unique_ptr<TOrderStore> FStore;
    std::map<QString, std::unique_ptr<TOrder>> FListed;
};

// Shows the board's order in a new in-progress or finished tab that fills
// the window, and returns the tab's detail pane.
TOrderDetailPane* fnShowInTab(QWidget* AWindow, TOrderBoard& ABoard, bool AFinished, const QString& AOrdNo);

// Saves the window's picture once what changed is laid out, as the event
// loop does before it paints.
bool fnSaveSettled(QWidget* AWindow, const QString& AName);

// Posts a card or tab message carrying an order number.
void prPostOrderMessage(QObject* AReceiver, int AMsg, const QString& AOrdNo);
