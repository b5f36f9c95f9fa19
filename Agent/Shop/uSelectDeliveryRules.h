#pragma once

#include <array>
#include <cstdint>

#include <QList>
#include <QString>
#include <QStringList>

#include "Agent/Common/uTypeDef.h"

// The rules of the agency choice, rider call and robot-tray dialogs without
// pixels: which linked agencies each offers, the outage line, the pickup
// times of an agency's answer and the trays a robot may bring.

constexpr int32_t cPickTimeCount = 10;
constexpr int32_t cRobotTrayMax = 6;

// Whether the entry is offered: for the agency choice and the rider call
// of a normal order every callable agency (channel other than "02", or
// "10001"); for a robot order the others.
bool fnIsOffered(const TDeliveryAgent& agent, bool robotOrder);

// The agency choice's two buttons: the entries at positions 0 and 1 when
// offered (position 2 and later are never reached).
std::array<bool, 2> fnAgencyChoiceButtons(const QList<TDeliveryAgent>& agents);

// The rider call's two agency images: the list positions they show. The
// second is filled only when the first came from position 0.
QList<qsizetype> fnRiderCallPositions(const QList<TDeliveryAgent>& agents, bool robotOrder);
// The entry with the code in the list, or nullptr when it is no longer
// linked.
const TDeliveryAgent* fnFindAgent(const QList<TDeliveryAgent>& agents, const QString& agentCd);

// The outage request and its answer: writes the reported statuses into the
// entries of the list (only on "0000" and "OK"). False when the answer does
// not read up to its head (no line is shown then); a body that does not
// read leaves the statuses read so far.
QString fnOutageRequest(const QString& patstoNo);
bool fnApplyOutageAnswer(const QString& reply, QList<TDeliveryAgent>& agents);
// The line over the entries at positions 0 and 1 whose status is not "00";
// empty when none is.
QString fnOutageText(const QList<TDeliveryAgent>& agents);

// The pickup-time request of an order's agency.
QString fnPickupTimeRequest(const QString& patstoNo, const QString& ordDt, const QString& ordNo, const QString& agentCd,
                            const QString& delvChanDivCd);

// The four notice lines under the time panel and the call button's caption.
struct TRiderCallTexts
{
    std::array<QString, 4> FNotice;  // title, detail, direct 1, direct 2
    QString FCallCaption;
};
TRiderCallTexts fnRiderCallTexts(bool robotOrder);

// What an answer of pickup times makes of the dialog.
struct TTimeListDecision
{
    enum TKind { tkTimes, tkNoRider, tkNotice, tkKeep };
    TKind FKind = tkKeep;
    // tkTimes: the kept times (at most ten), whether the call button is
    // enabled and the time button pressed (1 to 10).
    QStringList FPickList;
    bool FCallEnabled = false;
    int32_t FPressed = 0;
    // tkNotice: the four notice lines the panel leaves seen.
    std::array<QString, 4> FNotice;
    // The service's message of an unexpected answer, shown once.
    QString FMessage;
};
// tkNoRider ("run_yn" "0") hides the panel under the texts of the showing;
// tkKeep leaves the panel as it is with its buttons cleared.
TTimeListDecision SetTimeList(const QString& reply, bool robotOrder, int32_t selectTimeIndex, const QString& centerTel);

// The trays a robot may bring by the tray-count setting: 0 to 6.
int32_t fnEnabledTrayCount(int32_t robotTrayCount);
