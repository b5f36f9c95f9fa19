#pragma once

#include <mutex>
#include <optional>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include "tools/simulator/uServiceSimulator.h"

// The business status of the demo business's shops as the service keeps
// them: the representative shop, one with a channel fixed at "9" and one
// not offered, a shop hidden from the delivery apps with its reason, and a
// disabled one under a forced stop. The list path answers from it; a change
// applies each record and is pushed back as "OTSIFFMT1001" to the sending
// device, echoing its "req_bizid". Thread-safe.
class TSimBizStatusBook
{
public:
    TSimBizStatusBook();

    // The answer of the list or change path; nullopt for other paths.
    std::optional<TSimReply> fnAnswer(const TSimRequest& request);
    // Sets a shop's status, stop reason and end time as another device
    // would; false when the shop is unknown.
    bool fnSetStatus(const QString& patstoNo, const QString& stat, const QString& reason, const QString& stopTime);
    // The change notice of another device, for the device's topic.
    static QByteArray fnNotice(const QString& device, const QString& reqBizId);
    // The shops as the book holds them now.
    QJsonArray fnShops() const;
    // Notices owed after changes: destination and body.
    QList<QPair<QString, QByteArray>> fnTakePushes();

private:
    mutable std::mutex FMutex;
    QJsonArray FShops;
    QList<QPair<QString, QByteArray>> FPushes;
};
