#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QString>

class TUpdateHandOver;

// What the management tab does without pixels: its switches and the
// widget's transparency in settings.json, the automatic acceptance's agency
// after a new agency list, the top notice, the update check and the owner
// site's addresses. Main thread only.

// The switches: the process-wide value, then settings.json written and saved
// at once (nothing written while the file is not loaded).
void prSetWidgetOn(bool on);
void prSetOrderNotificationWindowOn(bool on);
// On: the login node of the channel keeps the saved login; off: it keeps
// none (Type the text "0", id and access number empty).
void prSetAutoLogin(bool on);

// The widget's transparency as the tab shows it, 0 to 10, from Widget /
// Alpha 55 to 255 (a hand-edited value outside shows clamped).
int32_t fnReadTransparency();
inline constexpr int32_t cTransparencyMax = 10;
// One step down (-1) or up (+1) within 0 to 10, then Widget / Alpha written
// for the result, also when the step changed nothing. The value shown.
int32_t fnStepTransparency(int32_t shown, int32_t step);

// After the settings store took a new agency list: with automatic
// acceptance on, its agency is kept only while the list holds it on a
// called channel, else cleared in memory and in settings.json; then
// automatic acceptance is started or stopped as it is set.
void prRefreshDeliveryAgent(const std::function<void(bool start)>& startAutoOrderAccept);

// The service's current important notice.
struct TTopNotice {
    int32_t FSerNo = 0;
    QString FTitle;
    QString FTopYN;

    bool fnImportant() const { return FTopYN == QLatin1String("1"); }
};
// Reads a reply of the top-notice request; nothing when it failed, is
// unreadable (logged) or names no notice.
std::optional<TTopNotice> fnReadTopNotice(const QString& replyText);
// Asks the service, waiting for the reply (logged when it fails).
std::optional<TTopNotice> fnSelectTopNotice();

// The update check of the tab: the outside downloader, else the download
// window with the patcher after it; what to tell the user goes to the
// message routine.
void prRunUpdateCheck(TUpdateHandOver& handOver, const std::function<void(const QString& text)>& showMessage);

// The owner site: the link opens the signed-in home while owner-site
// automatic login is allowed, else the site; the button always the
// signed-in home. Both carry the access token: never log them.
bool fnBossAutoLoginAllowed();
QString fnBossSiteLinkUrl();
QString fnBossAutoLoginUrl();

// True when a scanner is attached that is not out of order.
bool fnHasUsableScanner();
