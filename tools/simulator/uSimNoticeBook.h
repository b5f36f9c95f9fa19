#pragma once

#include <mutex>
#include <optional>

#include <QJsonObject>
#include <QJsonValue>

#include "tools/simulator/uServiceSimulator.h"

struct TSimNotice;

// The service's notices, seen from the service's side: the current
// important notice that "requestTopNotice" answers (none until one is set),
// and the notice list and details: important and plain notices, titles of 47
// and 48 characters, pictures of every kind on the simulator itself
// ("/notice/..."); a number it does not know answers "NONE". A top notice
// set with a number of its own is one of the notices too, first in the list.
class TSimNoticeBook {
public:
    // {"topNotice": {"ntce_ser_no","ntce_ttle","top_ntce_yn"} or null}.
    void prSet(const QJsonObject& book);
    QJsonObject fnBook() const;

    // Where the notices' pictures are found: the simulator's own address.
    void prSetPictureBase(const QString& baseUrl);

    // The top notice, the list, a detail, a picture; nullopt for other paths.
    std::optional<TSimReply> fnAnswer(const TSimRequest& request) const;

    static inline const QString cTopNoticePath = QStringLiteral("/o2o/shop/sh/requestTopNotice");
    static inline const QString cNoticeListPath = QStringLiteral("/o2o/shop/sh/requestNoticeList");
    static inline const QString cNoticeDetailPath = QStringLiteral("/o2o/shop/sh/requestNoticeDetail");

private:
    // The built-in notices with the top notice among them.
    QList<TSimNotice> fnAllNotices() const;
    TSimReply fnList() const;
    TSimReply fnDetail(const QJsonObject& body) const;

    mutable std::mutex FMutex;
    QString FPictureBase;
    QJsonValue FTopNotice = QJsonValue::Null;
};
