#pragma once

#include <map>
#include <mutex>
#include <optional>

#include <QJsonObject>
#include <QString>

#include "tools/simulator/uServiceSimulator.h"

// Each shop's business hours and break times as the service keeps them, and
// the answers of the shop-settings paths that read and change them. A shop
// is a book of its own: {"mode": "매일" | "요일별" (absent while the shop
// never set hours), "hours": {"<dow_div_cd>": saved element}, "breaks":
// {"<dow_div_cd>": saved element}}, the elements as the saves send them.
// Thread-safe.
class TSimShopSchedule
{
public:
    TSimShopSchedule();

    void prSetSchedule(const QString& patStoNo, const QJsonObject& schedule);
    // The shop's book; empty for a shop never set.
    QJsonObject fnSchedule(const QString& patStoNo) const;
    void prClear();

    // The answer of a path the book serves; nullopt for other paths.
    std::optional<TSimReply> fnAnswer(const TSimRequest& request);

private:
    TSimReply fnWeekInfo(const QJsonObject& para) const;
    TSimReply fnHours(const QJsonObject& para) const;
    TSimReply fnBreaks(const QJsonObject& para) const;
    TSimReply fnSaveHours(const QJsonArray& rows);
    TSimReply fnSaveBreaks(const QJsonArray& rows);

    mutable std::mutex FMutex;
    std::map<QString, QJsonObject> FSchedules;
};
