#pragma once

#include <map>
#include <mutex>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include "tools/simulator/uServiceSimulator.h"

// The service's meal tickets as the simulator keeps them, and the answers
// of the cafeteria paths that certify, list, scan and cancel them. Written
// from the service's side: a ticket is used once; the same use sent again
// (same ticket, time and device: a reply that was lost) is answered "0000"
// again without being counted. Thread-safe.
class TSimMealTicketBook
{
public:
    // Adds or replaces tickets: one object or {"tickets":[…]}, each with
    // "meal_tckt_no" (15 characters) and optionally "patsto_no", "menu_id",
    // "menu_nm", "menu_amt", "biz_reg_no", "sotid", "ord_no", "ord_id",
    // "meal_tckt_vld_term", "used". A "device" sets the topic that hears the
    // cancel notices; "replyDelayMs" holds back every certification answer
    // (the uses are counted at once), as a reply that is late. Gives the QR texts of each ticket, {"meal_tckt_no",
    // "qr","esg_qr"}; false with the reason for a malformed ticket.
    bool fnAddTickets(const QJsonObject& request, QJsonArray& codes, QString& error);
    // Every ticket: {"meal_tckt_no","used","uses":[{"qr_dttm","device_uuid"}],
    // "certifications","esg_scans"}.
    QJsonArray fnTickets() const;
    // The answer of a cafeteria path the book serves; nullopt for others.
    // The service's clock reads `now`: today's uses are those of its day.
    std::optional<TSimReply> fnAnswer(const TSimRequest& request, const QDateTime& now);
    // Notices owed after cancels: destination and body.
    QList<QPair<QString, QByteArray>> fnTakePushes();
    void prClear();

    // The check digit the service prints in a ticket's QR code.
    static QString fnKeyCode(const QString& ticketNumber);

private:
    struct TUse
    {
        QString FQrDateTime;
        QString FDeviceUuid;
    };
    struct TTicket
    {
        QJsonObject FValues;
        bool FUsed = false;
        QList<TUse> FUses;
        int FCertifications = 0;
        int FESGScans = 0;
    };

    TSimReply fnCertify(const QJsonObject& body);
    QJsonObject fnCertifyOne(const QJsonObject& element);
    TSimReply fnList(const QJsonObject& body);
    TSimReply fnESGScan(const QJsonObject& body);
    // The uses standing on a day ("yyyyMMdd"): today's list and the sales.
    QList<QJsonObject> fnUsesOf(const QString& day) const;
    TSimReply fnTodayUses(const QJsonObject& body, const QDate& today);
    TSimReply fnSales(const QJsonObject& body);
    TSimReply fnCancel(const QJsonObject& body);

    mutable std::mutex FMutex;
    std::map<QString, TTicket> FTickets;
    QString FDevice;
    int FReplyDelayMs = 0;
    QList<QPair<QString, QByteArray>> FPushes;
};
