#pragma once

#include <functional>
#include <memory>

#include <QDialog>

#include "Agent/Common/uTypeDef.h"
#include "Platform/Messages.h"

class QTableWidget;
class TImage;
class TOutsidePressFilter;
class TShopBox;
struct TShopBoxOptions;

// What the shop screens (closing days, sold-out menus, nearby delivery and,
// through TShopTimeScreen, business hours and break times) share: a
// borderless white window centred on its owner with a title, the shop box
// and its shop-list load, the wait spinner, the loads posted to the request
// thread and the synchronous sends, both replaceable by tests. Each screen
// fills in its own controls and replies. Main thread only.
class TShopScreenBase : public QDialog
{
    Q_OBJECT

public:
    using TPostRequest = std::function<void(std::unique_ptr<TRequestHttp>&)>;
    using TSendRequest = std::function<bool(const QString& url, const QString& request, QString& reply)>;

    THandle fnHandle() const { return FReceiver.fnHandle(); }
    QString PatStoNo() const;

    TPostRequest FPostRequest;
    TSendRequest FSendRequest;
    TShopBox* FShopBox = nullptr;

protected:
    TShopScreenBase(QWidget* owner, const QString& name, const QString& title, const QSize& size);

    // Builds the shop box and starts the shop list; the spinner opens over
    // the given owner.
    void prStartShops(TShopBoxOptions boxOptions, const QString& shopListTag, QWidget* spinnerOwner);
    void ShowProgress(bool show, std::function<void()> startProc1 = {}, std::function<void()> startProc2 = {});
    void prPostRequest(const QString& body, const QString& url, int msg);
    void prShowMessage(const QString& text);
    // Closes the open shop list on a press elsewhere in the program; the
    // screen adds its own lists after it.
    TOutsidePressFilter* fnCloseListsOnOutsidePress();

    // A reply of the screen's own loads; false for other messages.
    virtual bool fnResponse(int msg, const QString& reply) = 0;
    // A failed load of the screen's own, by its reply message.
    virtual void WMResponseError(int failedMsg) = 0;

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void WMResponsePatStoList(const QString& reply);

    QString FShopListTag;
    QWidget* FSpinnerOwner = nullptr;
    TMessageReceiver FReceiver{this};
};

// A grid of the screens: no headers, no grid lines, no scroll bars (the
// screen's own pictures scroll it), rows of the given height, whole rows
// selected.
QTableWidget* fnScreenGrid(QWidget* parent, const QString& name, int32_t columns, int32_t rowHeight);
// The up and down pictures of a grid that shows `visibleRows` rows: up while
// the top row is above 0, down while it is below the last full page.
void prSetGridScrollImages(QTableWidget* grid, int32_t visibleRows, TImage* up, TImage* down);
// Moves the grid's top row by one, within the same bounds.
void prScrollGrid(QTableWidget* grid, int32_t visibleRows, int32_t delta);
