#pragma once

#include <mutex>
#include <optional>

#include <QJsonObject>
#include <QJsonValue>

#include "tools/simulator/uServiceSimulator.h"

// The service's notices, seen from the service's side: the current
// important notice that "requestTopNotice" answers. None until one is set.
class TSimNoticeBook {
public:
    // {"topNotice": {"ntce_ser_no","ntce_ttle","top_ntce_yn"} or null}.
    void prSet(const QJsonObject& book);
    QJsonObject fnBook() const;

    // The top notice; nullopt for other paths.
    std::optional<TSimReply> fnAnswer(const TSimRequest& request) const;

    static inline const QString cTopNoticePath = QStringLiteral("/o2o/shop/sh/requestTopNotice");

private:
    mutable std::mutex FMutex;
    QJsonValue FTopNotice = QJsonValue::Null;
};
