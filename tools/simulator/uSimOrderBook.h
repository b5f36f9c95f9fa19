#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include "tools/simulator/uServiceSimulator.h"

// The service's orders and the shop's settings as the simulator keeps them,
// and the answers of the paths that read or change them. Written from the
// service's side: what it checks in a request is what the service expects.
// Thread-safe: the control port and the API are served on one thread, tests
// read from another.
class TSimOrderBook
{
public:
    TSimOrderBook();

    // The clock of the book's times: the present time of lists and pushes,
    // acceptance and cancel times, the times of the orders it makes. The
    // system's until set; set before the book is served.
    void prSetClock(std::function<QDateTime()> clock);

    // One order: {"baseInfo":{…},"list01":[…],"list02":[…],"list03":[…],
    // "prepareTimeInfo":{…}}; "list01" holds menu lines, or menu groups with
    // "menus". Replaces an order of the same "ord_no". False with the reason
    // when the order has no "baseInfo" with an "ord_no".
    bool fnAddOrder(const QJsonObject& order, QString& error);
    // Every "*.json" file of the folder, each one order or an array of them.
    bool fnLoadFixtures(const QString& folder, QString& error);
    // The next acceptance, cancellation, rider call ("call"), call cancel
    // ("callCancel") or status notice ("notice") of the order answers with
    // this reply kind instead ("resultCode" with a code, answered in the
    // path's own form, or a raw body or transport fault, answered as it
    // is); a standing one answers every time until it is cleared.
    void prScriptResult(const QString& ordNo, const QString& action, const TSimReply& reply, bool standing = false);
    void prClearResult(const QString& ordNo, const QString& action);
    // Every well-formed acceptance request as it came (refused ones too):
    // the order number and the agency code it named.
    QList<QPair<QString, QString>> fnAcceptAgencies() const;
    // The order as the book holds it now; nullopt when unknown.
    std::optional<QJsonObject> fnOrder(const QString& ordNo) const;
    // Every order in number order: "ord_no", "ord_id", "ord_dt", "ord_tp_cd",
    // "ord_prog_stat_cd", "device" and "accepts" (the agency code of each
    // acceptance request for it, refused ones too).
    QJsonArray fnBook() const;
    // Shops, meal-ticket menus, preparation times: keys "shops" (array of
    // {"patsto_no","patsto_nm"}), "mealTicketMenus" (rows), "prepareTimeInfo".
    void prSetShop(const QJsonObject& shop);
    QJsonObject fnShop() const;
    // The shop's menu ids: rows of {"patsto_no","menu_id","meal_tckt_menu_yn"}.
    void prSetMenus(const QJsonArray& menus);
    // The shop's menus may carry "sldot_yn" ("0"/"1") and "menu_sell_stat_cd"
    // ("01" … "04"); its options are rows of {"patsto_no","optn_grp_id",
    // "optn_grp_nm","optn_id","optn_nm","sldot_yn","optn_sell_stat_cd"}.
    // Both answer the sold-out screen's lists and take its changes.
    void prSetOptions(const QJsonArray& options);
    QJsonArray fnMenus() const;
    QJsonArray fnOptions() const;
    // Groups, menus and options of both shops in every sell state.
    void prLoadDemoMenus();

    // The answer of a path the book serves; nullopt for other paths.
    std::optional<TSimReply> fnAnswer(const TSimRequest& request);

    // A new order made from the first book order of the kind ("delivery",
    // "packaging", "ownFleet", "shopmeal", "reservation": a delivery order
    // reserved for 90 minutes on, "test": a delivery test order), waiting,
    // dated and settled now; false when the book holds no order to copy.
    bool fnAddOrderOfKind(const QString& kind, const QString& ordNo, QString& error);
    // Adds the named order set ("inProgress": every state of the in-progress
    // screens; "finished": finished and cancelled orders of today), made from the first book order of delivery and timed around
    // now; false when the name is unknown or the book holds no model.
    bool fnAddOrderSet(const QString& name, QString& error);
    // The customer cancelled the order: it is "90" from now on, with the
    // cancellation time; false for an unknown order.
    bool fnCancelByCustomer(const QString& ordNo);
    // The device whose topic hears the order's notices.
    void prSetDevice(const QString& ordNo, const QString& device);
    QString fnDevice(const QString& ordNo) const;
    // The push notice of an intake code for a book order, as the service
    // builds it; nullopt for an unknown order or code.
    std::optional<QByteArray> fnNotice(const QString& code, const QString& ordNo, bool customerCancel = false) const;
    // Every well-formed sold-out update as it came: "menu" or "option" and the id.
    QList<QPair<QString, QString>> fnSoldOuts() const;
    // Notices owed after acceptances and cancellations: destination and body.
    QList<QPair<QString, QByteArray>> fnTakePushes();
    void prClear();

private:
    // The day's orders ("PU01"), with the push address and preparation
    // times when the shop settings hold them.
    TSimReply fnList(const QJsonObject& body);
    TSimReply fnDetail(const QJsonObject& body, bool grouped);
    TSimReply fnAccept(const QString& path, const QJsonObject& header, const QJsonObject& body);
    TSimReply fnCancel(const QJsonObject& header, const QJsonObject& body);
    // The delivery paths: rider call, call cancel, the flat status notice
    // and the reservation's standby release; nullopt for other paths.
    std::optional<TSimReply> fnDeliveryAnswer(const QString& path, const QJsonObject& json);
    TSimReply fnAgentCall(const QJsonObject& header, const QJsonObject& body);
    TSimReply fnAgentCallCancel(const QJsonObject& header, const QJsonObject& body);
    TSimReply fnStatusNotice(const QJsonObject& request, bool standbyRelease);
    TSimReply fnShopSettingsReply(const QJsonObject& request, const QString& path);
    // A meal-ticket menu bound to the device or released; one bound to
    // another device is refused.
    TSimReply fnMealMenuSetup(const QJsonObject& header, const QJsonObject& body);
    // The usable hours of "change_list"; a menu's result code may be
    // scripted ("mealTicketUseTimeResults"); the topics of
    // "mealTicketDevices" hear "OPFIFFMT0001".
    TSimReply fnMealMenuUseTime(const QJsonObject& header, const QJsonObject& body);
    TSimReply fnMenuIdList(const QJsonObject& request);
    TSimReply fnMenuSoldOut(const QJsonObject& request, bool option);
    // The order's menus and options for the cancel dialog ("PU02").
    TSimReply fnOrderMenus(const QJsonObject& header, const QJsonObject& body);
    // A menu or an option marked sold out, in the "dma_error" dialect.
    TSimReply fnSoldOutUpdate(const QJsonObject& request, bool option);
    std::optional<TSimReply> fnTakeScript(const QString& ordNo, const QString& action);

    QDateTime fnNow() const;

    std::function<QDateTime()> FClock;
    mutable std::mutex FMutex;
    std::map<QString, QJsonObject> FOrders;
    struct TResultScript
    {
        TSimReply FReply;
        bool FStanding = false;
    };
    std::map<QString, TResultScript> FResultScripts;  // "<ord_no>/<action>"
    QList<QPair<QString, QString>> FAcceptAgencies;
    QList<QPair<QString, QString>> FSoldOuts;
    std::map<QString, QString> FDevices;
    QList<QPair<QString, QByteArray>> FPushes;
    void prOwePush(const QString& code, const QString& ordNo);
    QJsonObject FShop;
    QJsonArray FMenus;
    QJsonArray FOptions;
    int FMadeOrders = 0;  // orders made by kind so far
};
