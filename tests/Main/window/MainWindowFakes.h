/*
 * Fakes for the main window's tabs, popups and widget link that only write down what they were
 * asked to do, into log structs the test owns. Each fake holds a reference to its log, so the log
 * must outlive the fake. A test keeps one log per tab or popup kind and reads the counts and lists
 * once the window has acted.
 */
#pragma once

#include <array>
#include <memory>

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QStringList>

#include "Agent/Main/window/uMainWindowParts.h"

// What the fake windows of the main window's parts were asked to do.

struct TTabLog
{
    // Each int counts calls of the method with the matching name.
    int FRefreshOrder = 0;
    int FRefreshAll = 0;
    int FRefreshBizStatus = 0;
    int FRefreshCookDeliveryTime = 0;
    int FAutoLogout = 0;
    int FLogout = 0;
    // The string lists keep order numbers in call order, duplicates included.
    QStringList FFocused;
    QStringList FAccepted;
    QStringList FDetails;
    QStringList FNotices;
    // A QPointer, so a label that has been deleted reads as null rather than dangling.
    QPointer<QLabel> FTabLabel;
};

class TFakeTab final : public TTabForm
{
public:
    // The form is created as a child of parent, so the parent may delete it first. The QPointer
    // then reads null, and the delete in the destructor does nothing.
    TFakeTab(QWidget* parent, TTabLog& log)
        : FForm(new QWidget(parent))
        , FLog(log)
    {
    }
    ~TFakeTab() override { delete FForm.data(); }

    QWidget* fnForm() override { return FForm; }
    void SetCountLabel(QLabel* label) override { FLog.FTabLabel = label; }
    void RefreshOrder() override { ++FLog.FRefreshOrder; }
    void prStartRefreshAll() override { ++FLog.FRefreshAll; }
    void prStartRefreshBizStatus() override { ++FLog.FRefreshBizStatus; }
    void prStartRefreshCookDeliveryTime() override { ++FLog.FRefreshCookDeliveryTime; }
    void SetFocusOrder(const QString& ordNo) override { FLog.FFocused.append(ordNo); }
    void SetAcceptOrder(const QString& ordNo) override { FLog.FAccepted.append(ordNo); }
    void prViewOrderDetails(const QString& ordNo) override { FLog.FDetails.append(ordNo); }
    void prStartAutoLogout() override { ++FLog.FAutoLogout; }
    void prStartLogout() override { ++FLog.FLogout; }
    void prShowStoreNotices(const QString& first, const QString& second) override
    {
        // Replaced rather than appended: the log keeps only the latest pair, and
        // prHideStoreNotices empties it.
        FLog.FNotices = {first, second};
    }
    void prHideStoreNotices() override { FLog.FNotices.clear(); }

private:
    QPointer<QWidget> FForm;
    TTabLog& FLog;
};

struct TPopUpLog
{
    int FCreated = 0;
    int FRefreshData = 0;
    QStringList FContents;
    QList<int32_t> FTags;
};

// A popup of any kind: a bare dialog owned by the main window.
class TFakePopUp final : public TPopUpKindWindow
{
public:
    // FCreated counts each fake built for the kind, which tells a popup reused in place from a new
    // one.
    TFakePopUp(QWidget* owner, TPopUpLog& log)
        : FDialog(new QDialog(owner))
        , FLog(log)
    {
        ++FLog.FCreated;
        FDialog->resize(300, 200);
    }
    ~TFakePopUp() override { delete FDialog.data(); }

    QDialog* fnDialog() override { return FDialog; }
    void prSetContent(const QString& content) override
    {
        // This fake remembers only its latest content for fnContent. The log keeps every content
        // set by every fake of the kind.
        FContent = content;
        FLog.FContents.append(content);
    }
    // Tags are appended in call order, so a test can compare the whole sequence.
    void prSetTag(int32_t tag) override { FLog.FTags.append(tag); }
    QString fnContent() const override { return FContent; }
    void RefreshData() override { ++FLog.FRefreshData; }

private:
    QPointer<QDialog> FDialog;
    TPopUpLog& FLog;
    QString FContent;
};

// A widget link that only counts.
struct TWidgetLog
{
    int FHidden = 0;
    int FShown = 0;
    QStringList FNotified;
};

class TFakeWidgetLink final : public TWidgetLinkPort
{
public:
    explicit TFakeWidgetLink(TWidgetLog& log)
        : FLog(log)
    {
    }
    // These calls are accepted and dropped; only ShowNotifyWindow, prHideWidget and prShowWidget
    // are logged.
    void WidgetNewOnOff(bool) override {}
    void ShowNotifyWindow(const QString& ordNo, bool) override { FLog.FNotified.append(ordNo); }
    void CloseNotifyWindow(const QString&) override {}
    void CloseWaitProcess() override {}
    void prHideWidget() override { ++FLog.FHidden; }
    void prShowWidget(bool) override { ++FLog.FShown; }
    void prSetWidgetWindow(const QString&) override {}

private:
    TWidgetLog& FLog;
};
