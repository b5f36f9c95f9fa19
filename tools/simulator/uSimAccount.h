#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "tools/simulator/uServiceSimulator.h"

// The business that signs in at the simulator, seen from the service's side:
// the login check ("LO01") of its number and access number, with a lock
// after five wrong access numbers in a row, the day's first login said
// once a day, and the bearer tokens that "login/cert" issues. Thread-safe:
// the control port and the API are served on one thread, tests read from
// another.
class TSimAccount
{
public:
    // The demo business "1234567890" (sub-number "0000"), access number
    // "123456", its push address at the given host and port.
    TSimAccount();

    void prSetPushAddress(const QString& host, quint16 port);
    // The login's popup notices with their pictures on the simulator of that
    // address and links to the owner web site.
    void prSetNoticePictureBase(const QString& baseUrl);
    // Keys "bizRegNo" (10 digits), "subBizNo", "accessNo", and any key of the
    // login reply's body ("meal_tckt_sell_yn", "list04", …), replaced by key;
    // the count of wrong access numbers starts again.
    void prSet(const QJsonObject& account);
    // Where the login reply's "list04" comes from while no "list04" was set.
    void prSetList04Source(std::function<QJsonArray()> source);
    // The account with "failures", "certs" and "tokens" as issued so far.
    QJsonObject fnAccount() const;

    // True when the text is "Bearer " and a token that "login/cert" issued.
    bool fnBearerKnown(const QByteArray& authorization) const;
    // Issues a token as "login/cert" does, for tests that skip the login.
    QString fnIssueToken();

    // The answer of a path the account serves; nullopt for other paths.
    std::optional<TSimReply> fnAnswer(const QString& path, const QJsonObject& request, const QDateTime& now);

private:
    TSimReply fnCheckLogin(const QJsonObject& header, const QJsonObject& body, const QDateTime& now);
    TSimReply fnLoginCert(const QJsonObject& body);

    mutable std::mutex FMutex;
    QString FBizRegNo;
    QString FSubBizNo;
    QString FAccessNo;
    // The login reply's body as it is sent, without its time and certificate.
    QJsonObject FReplyBody;
    int FFailures = 0;
    // The day of the last login that succeeded, on the simulator's clock.
    QDate FLastLoginDay;
    QJsonArray FCerts;
    QJsonArray FTokens;
    std::function<QJsonArray()> FList04;
};
