#pragma once

#include <mutex>
#include <optional>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "tools/simulator/uServiceSimulator.h"

// The delivery agencies of the demo business as the service keeps them:
// brands and names (one with a blank, one link message with a "|"),
// channels "01" and "02", "10001" in "02", "94001", every link state from 1
// to 6, direct and application links, the shops an agency maps by its
// code, each agency's outage state and pickup answer (times, "run_yn" "0",
// "9986", "9991", "9971" or another code). The list path answers from it; a
// direct link links at once, an application goes to state 1 and an unlink
// by application to state 5 until Complete; every change of the linked
// agencies owes the device an "OTSIFFMT0099". The login's "list04" follows
// it. Thread-safe.
class TSimDeliAgencyBook
{
public:
    TSimDeliAgencyBook();

    // The answer of an agency path; nullopt for other paths.
    std::optional<TSimReply> fnAnswer(const TSimRequest& request);
    // Completes the application or unlink by application of the agency;
    // false when it has none.
    bool fnComplete(const QString& code);
    // The agencies as the book holds them now.
    QJsonArray fnAgencies() const;
    // The linked agencies as the login reply's "list04".
    QJsonArray fnList04() const;
    // "OTSIFFMT0099" bodies owed to the signed-in device.
    QList<QByteArray> fnTakePushes();

private:
    void prOweNotice();
    TSimReply fnSetting(const QJsonObject& body);
    TSimReply fnMappableShops(const QJsonObject& body) const;
    TSimReply fnPickupTimes(const QJsonObject& body) const;

    mutable std::mutex FMutex;
    QJsonArray FAgencies;
    QList<QByteArray> FPushes;
};
