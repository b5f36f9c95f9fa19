#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QDialog>

#include "Platform/Messages.h"

// The base of the modal settings screens: a borderless white form of
// 510 x 716 with a 1-pixel black frame, centred on its owner. A screen sends
// its request behind the wait spinner and hears the reply through DoLoadData
// or, when the request failed or was never taken, DoRequestFailed after the
// spinner has been closed. Main thread only.
class TfrmModalBase : public QDialog
{
    Q_OBJECT

public:
    // The screen, its controls made by InitControls and styled: every
    // screen is created this way (a constructor cannot reach InitControls).
    template <class TScreen, class... TArgs>
    static std::unique_ptr<TScreen> fnCreate(QWidget* owner, TArgs&&... args)
    {
        auto screen = std::make_unique<TScreen>(owner, std::forward<TArgs>(args)...);
        static_cast<TfrmModalBase*>(screen.get())->prInitScreen();
        return screen;
    }

    explicit TfrmModalBase(QWidget* owner);

    QWidget* pnlClient;

    // Loads the screen from the process-wide settings; callers run it
    // before showing the screen.
    void RefreshInit();

protected:
    virtual void InitControls() = 0;
    // Shows (true) or closes (false) the screen's wait spinner.
    virtual void ShowPnlProgressMessage(bool show);
    virtual void DoRefresh();
    // The reply text of the screen's request.
    virtual void DoLoadData(const QString& text);
    virtual void DoRequestFailed();
    // "<unit>.<routine> | <text>, <detail>" at the level; the unit is the
    // actual screen's ("TfrmBizStatusSetting2" writes "uBizStatusSetting2").
    void WriteLog(int32_t level, const QString& routine, const QString& text, const QString& detail) const;

    // For ShowPnlProgressMessage: with show, the spinner over the screen's
    // owner, running the start procedure (as a rule one that calls
    // prPostRequest) once it is on screen, returning when it is closed;
    // without, closes the owner's spinners.
    void prShowRequestRolling(bool show, std::function<void()> startProc = {});
    // Hands the request to the request thread, its reply to come back to
    // this screen as WM_LOADDATA. A request the thread does not take fails
    // at once, as a failed one does.
    void prPostRequest(const QString& url, const QString& request);

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void prInitScreen();
    void WMLoadData(const TMessageEvent& message);
    void WMResponseError();

    TMessageReceiver FReceiver{this};
};
