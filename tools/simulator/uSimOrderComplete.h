#pragma once

#include <map>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The completed-order list of the search tab as the service answers it:
// the business's finished ("40") and cancelled ("90") orders of a day,
// narrowed to one order id when one is asked, as rows of "list01" beside an
// empty "baseInfo".

// The row of one book order.
QJsonObject fnOrderCompleteRow(const QJsonObject& order);

// Sample rows of the day that show the list's corner cases: reservations,
// a delivery by the service's fleet and one without a delivery type, rows
// without or with a null reservation flag, contents of 15 and 16
// characters, a time without ":", and types "03" and "05".
QJsonArray fnOrderCompleteSamples(const QString& day);

// The body of the reply: the book's rows of the day and the samples,
// narrowed by the order id when it is not empty.
QJsonObject fnOrderCompleteBody(const std::map<QString, QJsonObject>& orders, const QString& day,
                                const QString& ordId);
