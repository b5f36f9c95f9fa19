/*
 * Keeps a registry of modal setting screens indexed by TModalScreenKind. Each kind holds a factory
 * and optional hooks registered with prRegister. fnShow creates the screen, lets the caller
 * prepare it and runs it modally. While it runs, the screen is recorded in FOpen so that
 * fnOpenInstance and prRefresh can reach it. The unique_ptr frees the screen when fnShow returns.
 */
#include "uModalScreens.h"

#include <QDialog>

#include "Agent/Common/uLog.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Platform/Messages.h"

namespace {

// The names follow the enum's order, one per kind below mkCount.
constexpr std::array<const char*, mkCount> cModalScreenNames { "TfrmPrinterSet", "TfrmReceiptFormSet",
    "TfrmLabelPrinterSet", "TfrmKitchendPrinterMenuLink", "TfrmCookNDeliTimeSettingVer2", "TfrmAlarmSetting2",
    "TfrmDeliAgencySettingVer2", "TfrmBusinessTimeSetting", "TfrmBreakTimeSetting", "TfrmHolidaySetting",
    "TfrmNoticeAll", "TfrmNotice", "TfrmOpenSourceLicense", "TfrmScannerSetting", "TfrmPOSModeSetting",
    "TfrmSystemSettings" };

} // namespace

const char* fnModalScreenName(TModalScreenKind kind)
{
    // A kind outside the enum gives an empty name.
    return kind >= 0 && kind < mkCount ? cModalScreenNames[size_t(kind)] : "";
}

std::function<void(QDialog& screen)> fnPostRefresh(int message)
{
    // The message is captured by value, so the hook can outlive the caller.
    return [message](QDialog& screen) { fnPostMessage(&screen, message); };
}

void TModalScreens::prRegister(TModalScreenKind kind, TModalScreen screen)
{
    // Registering a kind again replaces its factory and all its hooks.
    FScreens[size_t(kind)] = std::move(screen);
}

void TModalScreens::prRegister(TModalScreenKind kind, TModalScreen::TFactory create)
{
    TModalScreen screen;
    screen.FCreate = std::move(create);
    prRegister(kind, std::move(screen));
}

bool TModalScreens::fnInstalled(TModalScreenKind kind) const
{
    return bool(FScreens[size_t(kind)].FCreate);
}

std::optional<int> TModalScreens::fnShow(
    TModalScreenKind kind, QWidget* owner, const std::function<void(QDialog& screen)>& prepare)
{
    if (!fnInstalled(kind)) {
        prWriteLog(llWarning,
            fnLogText(QStringLiteral("TModalScreens.fnShow"),
                QStringLiteral("%1 화면이 설치되지 않았습니다.")
                    .arg(QString::fromLatin1(fnModalScreenName(kind)))));
        return std::nullopt;
    }
    // Only one instance per kind is shown at a time; a second request while one is open returns
    // nothing and is not logged.
    if (FOpen[size_t(kind)])
        return std::nullopt;
    std::unique_ptr<QDialog> screen = FScreens[size_t(kind)].FCreate(owner);
    // A factory may decline by returning null; nothing is shown or logged then.
    if (!screen)
        return std::nullopt;
    if (prepare)
        prepare(*screen);
    // The pointer is recorded before the modal loop, because refresh calls arrive while the screen
    // is shown. FOpen holds QPointers, which become null if the dialog is destroyed elsewhere.
    FOpen[size_t(kind)] = screen.get();
    const int result = fnShowModalOverPopUpScreen(screen.get(), owner);
    FOpen[size_t(kind)] = nullptr;
    return result;
}

void TModalScreens::prRefresh(TModalScreenKind kind)
{
    const TModalScreen& screen = FScreens[size_t(kind)];
    // Both an open screen and a refresh hook are needed; otherwise nothing happens.
    if (QDialog* open = FOpen[size_t(kind)]; open && screen.FRefresh)
        screen.FRefresh(*open);
}
