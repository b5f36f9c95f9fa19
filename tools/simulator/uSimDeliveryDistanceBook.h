#pragma once

#include <map>
#include <mutex>
#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include "tools/simulator/uServiceSimulator.h"

// Each shop's usual delivery radius and its nearby-delivery limit, with the
// answers of the query and change paths. Times come from the simulator's
// clock. Thread-safe.
class TSimDeliveryDistanceBook
{
public:
    TSimDeliveryDistanceBook();

    // The shop's book: {"max_delv_dist": n, "lmt_set_yn": "Y"|"N" and with a
    // limit "delv_dist_chg_rsn_cd", "delv_dist_lmt", "lmt_set_minute",
    // "delv_dist_chg_dttm", "delv_dist_end_dttm"}.
    QJsonObject fnDistance(const QString& patStoNo) const;
    void prSetDistance(const QString& patStoNo, const QJsonObject& distance);
    void prClear();

    // The answer of a path the book serves; nullopt for other paths.
    std::optional<TSimReply> fnAnswer(const TSimRequest& request, const QDateTime& now);

private:
    TSimReply fnChange(const QJsonObject& body, const QDateTime& now);

    mutable std::mutex FMutex;
    std::map<QString, QJsonObject> FBooks;
};
