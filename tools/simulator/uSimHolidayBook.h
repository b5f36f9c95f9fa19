#pragma once

#include <map>
#include <mutex>
#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "tools/simulator/uServiceSimulator.h"

// Each shop's closing days as the service keeps them: the public-holiday
// flag and the regular rules under their serial numbers, with the answers of
// the paths that read and change them. Thread-safe.
class TSimHolidayBook
{
public:
    TSimHolidayBook();

    // The shop's book: {"publicHoliday": bool, "rules": [{"ser_no",
    // "clsd_appl_div_cd", "clsd_wkno_div_cd", "clsd_dow_div_cd"}]}.
    QJsonObject fnHolidays(const QString& patStoNo) const;
    void prSetHolidays(const QString& patStoNo, const QJsonObject& holidays);
    void prClear();

    // The answer of a path the book serves; nullopt for other paths.
    std::optional<TSimReply> fnAnswer(const TSimRequest& request);

private:
    TSimReply fnChangeFlag(const QJsonArray& rows);
    TSimReply fnChangeRules(const QJsonArray& rows);

    mutable std::mutex FMutex;
    std::map<QString, QJsonObject> FBooks;
    int FLastSerNo = 100;
};
