#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

// The order set of the in-progress screens: one order in each state their
// button rows tell apart (delivery by the shop, by an agency and by the
// service's own fleet, robot delivery, packaging and shop meal each plain
// and as a reservation, a test order; waiting, accepted, cooking, ready and
// delivering), made from a model order and timed around the moment given.
QJsonArray fnInProgressOrderSet(const QJsonObject& model, const QDateTime& now);

// Today's finished ("40") and cancelled ("90") orders of the finished tab:
// delivery by the shop and by the own fleet, packaging and shop meal, plain
// and reserved, a test order; each with its finish or cancel time, the
// cancelled ones with their reason.
QJsonArray fnFinishedOrderSet(const QJsonObject& model, const QDateTime& now);
