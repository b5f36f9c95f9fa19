#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include <QList>
#include <QString>

#include "Agent/Common/uTypeDef.h"

// The agency linking screen's rules without pixels: the service's agency
// list, the two slots taken from it, the drop-down rows with their marks,
// the buttons and the link and unlink request with its texts.

// A synchronous exchange with the service (fnSendJSonObject in the program);
// tests hand in their own.
using TDeliAgencySend = std::function<bool(const QString& url, const QString& request, QString& reply)>;

constexpr int32_t cDeliAgencySlotCount = 2;

const QString cDeliAgencyNoChoiceText = QStringLiteral("배달대행사를 선택해 주세요.");
// Row 0 of each drop-down list: no agency.
const QString cDeliAgencyDirectText = QStringLiteral("설정안함(직접배달)");
const QString cDeliAgencyDirectCode = QStringLiteral("0");
const QString cDeliAgencyUsedMark = QStringLiteral("USED");

// The link state code as a number; a text that is no number counts as 0.
int32_t fnMapStat(const QString& mapStatCd);

// What a slot shows and allows in a link state (an empty slot reads 3).
struct TLinkStateView
{
    QString FPicture;
    bool FChoiceEnabled = false;
    bool FLinkEnabled = false;
    bool FUnlinkEnabled = false;
};
TLinkStateView fnLinkStateView(int32_t mapStat);

// Every blank removed, as the screen shows and sends its agencies.
QString fnNoBlanks(const QString& text);
// The row with blanks removed field by field.
TSetDeliAgent fnShownAgent(const TSetDeliAgent& agent);
// True for a row in a state that holds a slot: 1, 2, 5, 6, or 4 linked
// directly.
bool fnHoldsSlot(const TSetDeliAgent& agent);
// True for an agency linked through its authentication code: channel "02",
// not linked directly.
bool fnNeedsAuthCode(const TSetDeliAgent& agent);

// The agencies the service holds for slots 1 and 2, walking the rows from
// the last; blanks removed.
using TDeliAgencySlots = std::array<std::optional<TSetDeliAgent>, cDeliAgencySlotCount>;
TDeliAgencySlots fnTakeSlots(const QList<TSetDeliAgent>& rows);

// One row of a slot's drop-down list after row 0.
struct TDeliAgencyListRow
{
    TSetDeliAgent FAgent;  // blanks removed
    QString FBrandShown;   // the brand, or "%s(사용중)" when the other slot holds it
    QString FMark;         // "USED" or empty
    QString FSearchKey;    // brand and name, lower case
};
// The rows of a slot's list: marked against the other slot's held agency.
QList<TDeliAgencyListRow> fnSlotListRows(const QList<TSetDeliAgent>& rows, const TSetDeliAgent* other);
// The list row (from 1, after row 0) of the slot's own held or chosen
// agency, matched on brand and code; 0 without one.
int32_t fnCurrentListRow(const QList<TDeliAgencyListRow>& rows, const TSetDeliAgent* own);
// Whether a row is shown under the search text ("*text*" on its key, the
// text trimmed and lower-cased; an empty text shows every row).
bool fnMatchesSearch(const TDeliAgencyListRow& row, const QString& searchText);

// Link and Unlink of the active slot: by its held agency's state; else for
// a chosen authentication-code agency by the code panel's step while the
// panel shows (step 3, or a hidden panel, leaves them as they are); else
// Link on and Unlink off.
struct TDeliAgencyButtons
{
    bool FLinkEnabled = true;
    bool FUnlinkEnabled = false;
};
std::optional<TDeliAgencyButtons> fnSlotButtons(const TSetDeliAgent* held,
                                                const TSetDeliAgent* chosen, bool panelVisible,
                                                int32_t step);

// The list request and its reply.
QString fnDeliAgencyListRequest(const QString& patstoNo);
enum TDeliAgencyListOutcome { dloSuccess, dloRefused, dloNoHead, dloBadBody };
// Success ("0000" and "OK") fills rows with every element of
// "delivery_list" in order; a body that does not read leaves the rows read
// so far (logged). Logged under the screen's reply tag.
TDeliAgencyListOutcome fnReadDeliAgencyList(const QString& reply, QList<TSetDeliAgent>& rows);

// Links ("add") or unlinks ("del") the agency; true on "0000" and "OK".
// A "9973" refusal hands back the service's message, others an empty one.
bool SetStatusDeliAgency(const TDeliAgencySend& send, const TSetDeliAgent& agent, const QString& workType,
                         QString& message);

// The popup texts of the link and unlink rounds.
QString fnLinkDoneText(const TSetDeliAgent& agent);
QString fnLinkFailedText(const QString& message);
QString fnUnlinkConfirmText(const TSetDeliAgent& agent);
QString fnUnlinkFailedText(const QString& message);
