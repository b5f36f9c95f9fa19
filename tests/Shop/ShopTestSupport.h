#pragma once

#include <ostream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Shop/uBreakTimeRules.h"
#include "Agent/Shop/uBusinessTimeRules.h"
#include "tests/Server/SimulatorFixture.h"
#include "tools/simulator/uSimShopSchedule.h"

// The shop-time screens' exchanges with a simulator over loopback HTTPS,
// driven step by step as the screens drive them.
class TShopScheduleLink
{
public:
    static inline const QString cBizRegNo = QStringLiteral("12345678900000");

    bool fnStart(QString& error)
    {
        gBizRegNo.prSet(cBizRegNo);
        return FLink.fnStart(QString(), error);
    }

    QString fnExchange(const TGlobalText& url, const QString& request)
    {
        QString reply;
        FSent = fnSendJSonObject(url.fnGet(), request, reply);
        return reply;
    }

    // The weekday mode, then the hours when the shop has any; true when the
    // screen would show the rows.
    bool fnLoad(TBusinessTimeRules& rules, const QString& patStoNo)
    {
        const TBusinessTimeRules::TWeekInfoOutcome outcome =
            rules.fnReadWeekInfo(fnExchange(gUrlRequestQryShopOperTime, rules.fnWeekInfoRequest(patStoNo)));
        if (outcome != TBusinessTimeRules::wiLoadHours)
            return outcome == TBusinessTimeRules::wiFirstSetting;
        return rules.fnReadHours(fnExchange(gUrlRequestOperationTimeInfo, rules.fnHoursRequest(patStoNo)));
    }

    bool fnLoad(TBreakTimeRules& rules, const QString& patStoNo)
    {
        return rules.fnReadLoad(fnExchange(gUrlRequestQryBreakTimeInfo, rules.fnLoadRequest(patStoNo)));
    }

    // The elements the simulator received in the last request of the path.
    QJsonArray fnLastSaved(const QString& path) const
    {
        const QList<TSimRequest> requests = FLink.FSimulator.fnRequests(path);
        if (requests.isEmpty())
            return QJsonArray();
        return requests.last().FJson.object().value(QStringLiteral("dlt_input")).toArray();
    }

    TSimulatorLink FLink;
    bool FSent = false;
};

// One saved element as "<dow_div_cd> <sta_tm> <end_tm> <end_tm_nxday_yn> <last flag>",
// the last flag "aldy_biz_yn" or "del_yn".
inline QString fnElementLine(const QJsonObject& element, const char* flag)
{
    return QStringList({element.value(QStringLiteral("dow_div_cd")).toString(), element.value(QStringLiteral("sta_tm")).toString(),
                           element.value(QStringLiteral("end_tm")).toString(),
                           element.value(QStringLiteral("end_tm_nxday_yn")).toString(QStringLiteral("-")),
                           element.value(QLatin1String(flag)).toString()})
        .join(QLatin1Char(' '));
}

inline void PrintTo(const TTimeBoxTexts& texts, std::ostream* out)
{
    *out << QStringList({texts.FStartHour, texts.FStartMinute, texts.FEndHour, texts.FEndMinute}).join(QLatin1Char('|')).toStdString();
}

inline QStringList fnElementLines(const QJsonArray& elements, const char* flag)
{
    QStringList lines;
    for (const QJsonValue& element : elements)
        lines.append(fnElementLine(element.toObject(), flag));
    return lines;
}
