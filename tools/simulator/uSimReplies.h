#pragma once

#include <initializer_list>

#include <QJsonObject>
#include <QString>

#include "tools/simulator/uServiceSimulator.h"

// How the service frames its answers and what it checks of every request.

// {"head":{"result","resultCode","resultMsg"},"body":body}; the result reads
// "SUCCESS" for "0000" and "FAIL" otherwise unless given.
TSimReply fnHeadReply(const QString& code, const QString& message, const QJsonObject& body = QJsonObject(),
                      const QString& result = QString());
// The request's header is the agent's ("QXVType" "1") with the service code.
bool fnEnvelopeIs(const QJsonObject& header, const QString& serviceCode);
// Every key holds a text.
bool fnHasTexts(const QJsonObject& body, std::initializer_list<const char*> keys);
