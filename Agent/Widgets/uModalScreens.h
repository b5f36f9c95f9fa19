#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QDialog>
#include <QPointer>

class QWidget;

// The modal screens that the management tab (and its neighbours) open by
// kind. Each screen's library registers how it is made and what hooks it
// takes; the registry opens it owned by the main form, keeps it as the open
// instance while it is shown (other parts look there for it) and frees it
// afterwards. A kind nobody registered is not installed: opening it logs that.

enum TModalScreenKind : int32_t {
    mkPrinterSet, // TfrmPrinterSet
    mkReceiptFormSet, // TfrmReceiptFormSet
    mkLabelPrinterSet, // TfrmLabelPrinterSet
    mkKitchenPrinterMenuLink, // TfrmKitchendPrinterMenuLink
    mkCookNDeliTimeSetting, // TfrmCookNDeliTimeSettingVer2
    mkAlarmSetting, // TfrmAlarmSetting2
    mkDeliAgencySetting, // TfrmDeliAgencySettingVer2
    mkBusinessTimeSetting, // TfrmBusinessTimeSetting
    mkBreakTimeSetting, // TfrmBreakTimeSetting
    mkHolidaySetting, // TfrmHolidaySetting
    mkNoticeAll, // TfrmNoticeAll
    mkNotice, // TfrmNotice
    mkOpenSourceLicense, // TfrmOpenSourceLicense
    mkScannerSetting, // TfrmScannerSetting
    mkPOSModeSetting, // TfrmPOSModeSetting
    mkSystemSettings, // TfrmSystemSettings
    mkCount
};

// The class name of the kind's screen, for the log.
const char* fnModalScreenName(TModalScreenKind kind);

// How a kind is made and reached; only the factory is needed.
struct TModalScreen {
    using TFactory = std::function<std::unique_ptr<QDialog>(QWidget* owner)>;
    TFactory FCreate;
    // Tells the open screen that its data changed (a posted message, or its
    // own refresh timer started).
    std::function<void(QDialog& screen)> FRefresh;
    // Hands the menu-link screen the routine its "to the printer settings"
    // button calls with the screen itself.
    std::function<void(QDialog& screen, std::function<void(QDialog* sender)> proc)> FSetGoPrinterSetting;
    // Hands the notice screen the notice number to show.
    std::function<void(QDialog& screen, int32_t ntceSerNo)> FSetNoticeNo;
};

// The factory of a screen class that takes its owner.
template <class T> std::unique_ptr<QDialog> fnCreateModalScreen(QWidget* owner)
{
    return std::make_unique<T>(owner);
}

// A hook that posts the message to the open screen.
std::function<void(QDialog& screen)> fnPostRefresh(int message);

class TModalScreens {
public:
    void prRegister(TModalScreenKind kind, TModalScreen screen);
    // A screen without hooks.
    void prRegister(TModalScreenKind kind, TModalScreen::TFactory create);
    bool fnInstalled(TModalScreenKind kind) const;
    const TModalScreen& fnScreen(TModalScreenKind kind) const { return FScreens[size_t(kind)]; }

    // Makes the kind's screen owned by the owner, lets prepare fill it, shows
    // it modally over a dim screen and frees it; its modal result. Nothing
    // when the kind is not installed (logged) or its screen is open already.
    std::optional<int> fnShow(
        TModalScreenKind kind, QWidget* owner, const std::function<void(QDialog& screen)>& prepare = {});
    // The kind's screen while it is shown, else null.
    QDialog* fnOpenInstance(TModalScreenKind kind) const { return FOpen[size_t(kind)]; }
    // Runs the kind's refresh hook on its open screen; nothing when closed.
    void prRefresh(TModalScreenKind kind);

private:
    std::array<TModalScreen, mkCount> FScreens;
    std::array<QPointer<QDialog>, mkCount> FOpen;
};
