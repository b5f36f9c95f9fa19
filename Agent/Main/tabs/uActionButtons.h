#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include <QString>

class TOrder;

// Which page of the in-progress tab's button area an order gets and what
// becomes of each button on it, worked out without pixels.

enum TButtonPage : int { bpNone, bpBeforeAccept, bpAfterAccept, bpOdBeforeAccept, bpOdAfterAccept };

// What a rule does to one control; an empty member leaves that part as it
// was. A picture goes with the enabled state the rule gives (a disabled
// control shows its disabled picture).
struct TButtonLook
{
    std::optional<bool> Visible;
    std::optional<bool> Enabled;
    QString Picture;

    bool operator==(const TButtonLook&) const = default;
};

struct TActionButtonsInput
{
    QString ProgStatCd;  // as the order reads it (reservation reading)
    QString OrdTpCd;
    bool RsrvYN = false;
    bool OwnerDelvYN = false;
    bool RbtDelvYN = false;
    bool TestOrderYN = false;
    QString DelvProgStatCd;
    bool HasDelvAgentCd = false;
    bool CookAddEmpty = true;  // no cooking time added yet
    int32_t CallableAgentCount = 0;
};

struct TActionButtons
{
    TButtonPage Page = bpNone;
    // By control name, only the controls the rules touched.
    std::map<QString, TButtonLook> Looks;

    void prShow(const QString& AName);
    void prHide(const QString& AName);
    // Shown, with the state and picture.
    void prEnable(const QString& AName, const QString& APicture = QString());
    void prDisable(const QString& AName, const QString& APicture);
    void prPicture(const QString& AName, const QString& APicture);
};

// The input of an order with the number of agencies this program may call.
TActionButtonsInput fnActionButtonsInput(const TOrder& AOrder, int32_t ACallableAgentCount);
// The button matrix of the in-progress tab.
TActionButtons SetActionButtons(const TActionButtonsInput& AInput);
// Registered agencies minus those this program may not call; 0 without
// the settings store.
int32_t fnCallableAgentCount();
