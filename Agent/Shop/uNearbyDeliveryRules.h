#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include <QDateTime>
#include <QString>

#include "Agent/Common/uTypeDef.h"

// The nearby-delivery screen's rules without pixels: the limit as the
// service reported it and as staff edit it, the state of every choice after
// each step, the save button, the query and change exchanges and the texts
// of the confirmation and the result line.

constexpr int32_t cNearbyReasonCount = 2;
constexpr int32_t cNearbyChoiceCount = 7;
// The reasons "01" orders piling up and "04" bad weather, the radii in
// metres and the periods in minutes, in the screen's order.
const std::array<QString, cNearbyReasonCount>& fnNearbyReasons();
const std::array<int32_t, cNearbyChoiceCount>& fnNearbyDistances();
const std::array<int32_t, cNearbyChoiceCount>& fnNearbyPeriods();

// A choice as the screen shows it.
struct TNearbyChoice
{
    bool FShown = true;
    bool FEnabled = true;
    bool FChosen = false;
};

struct TNearbyView
{
    TNearbyChoice FUnused;
    TNearbyChoice FUsed;
    std::array<TNearbyChoice, cNearbyReasonCount> FReasons;
    std::array<TNearbyChoice, cNearbyChoiceCount> FDistances;
    std::array<TNearbyChoice, cNearbyChoiceCount> FPeriods;
    bool FSettingShown = false;
    bool FResultShown = false;
    QString FResult;
    bool FSaveEnabled = false;
};

// "오전" or "오후", the hour without a leading zero on the 12-hour clock, the
// minutes: the same whatever the system's language.
QString fnAmPmTime(const QDateTime& time);
// "%s ~ %s 까지 설정 되었습니다." from two "yyyymmddhhnnss" times.
QString fnNearbyResultLine(const QString& setDttm, const QString& endDttm);
// The confirmation's detail lines.
QString fnNearbyReasonLine(const QString& reason);
QString fnNearbyDistanceLine(double metres);
QString fnNearbyTimeLine(int32_t minutes);
// "주문폭주" for "01", "기상악화" otherwise.
QString fnNearbyReasonText(const QString& reasonCode);
// The owner-site page of this setting: the address, the access token, then
// the shop number as a query value.
QString fnNearbyOwnerSiteUrl(const QString& homeUrl, const QString& accessToken, const QString& patStoNo);

// What the confirmation shows after a save.
struct TNearbyConfirmation
{
    int32_t FScreenType = 2;
    QString FReason;
    double FDistance = 0;
    int32_t FTime = 0;
};

class TNearbyDeliveryRules
{
public:
    using TSendRequest = std::function<bool(const QString& url, const QString& request, QString& reply)>;

    static QString fnQueryRequest(const QString& patStoNo);
    QString fnChangeRequest(const QString& patStoNo, const QString& bizRegNo) const;

    // Query step 1: every choice off, the use choices disabled, the panels
    // hidden, Save disabled.
    void prResetChoices();
    // The query's reply: on success both records are replaced and the edited
    // one shown; false (logged) otherwise, leaving everything as it was.
    bool SetDeliveryDistanceInfo(const QString& reply);

    void Img_UsedClick();
    void Img_UnusedClick();
    void prChooseReason(int32_t index);
    void prChooseDistance(int32_t index);
    void prChoosePeriod(int32_t index);

    // Sends the edited record; true on success. The message is the
    // service's text (empty when nothing came back).
    bool SaveDeliveryDistanceInfo(const QString& patStoNo, const QString& bizRegNo, const TSendRequest& send, QString& message);
    TNearbyConfirmation fnConfirmation() const;

    const TNearbyView& View() const { return FView; }
    const std::optional<TDelvDistInfo>& DelvDistInfo() const { return FDelvDistInfo; }
    const std::optional<TDelvDistInfo>& OldDelvDistInfo() const { return FOldDelvDistInfo; }

private:
    void prShowRecord(const TDelvDistInfo& record);
    void prShowDistancesBelow(int32_t maximum);
    void prUpdateSaveButton();
    static void prChoose(TNearbyChoice* first, int32_t count, int32_t index);

    std::optional<TDelvDistInfo> FDelvDistInfo;
    std::optional<TDelvDistInfo> FOldDelvDistInfo;
    TNearbyView FView;
};
