#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QWidget>

#include "Agent/Common/uTypeDef.h"
#include "Platform/Messages.h"

class QTableWidget;
class QTimer;
class TImage;
class TMealTicketShopPicker;

// What the meal-ticket pages share: a borderless child of the tab, its own
// receiver handle for the request thread's replies, the wait spinner and
// the message popup owned by the main window.
class TfrmMealTicketPageBase : public QWidget
{
    Q_OBJECT

public:
    using TPostRequest = std::function<void(std::unique_ptr<TRequestHttp>&)>;

    explicit TfrmMealTicketPageBase(QWidget* AParent);
    ~TfrmMealTicketPageBase() override;

    THandle fnHandle() const { return FReceiver.fnHandle(); }
    // Where the list requests go; the request thread by default.
    TPostRequest FPostRequest;

protected:
    // A reply (its text, empty without one) or WM_RESPONSEERROR (the failed
    // message's number in ALParam); true when the page took it.
    virtual bool fnMessage(int32_t AMsg, const QString& AReply, qintptr ALParam) = 0;

    // With true the spinner of the main window, running the procedure once
    // it is on screen; with false every spinner of the main window closes.
    void ShowPnlProgressMessage(bool AShow, std::function<void()> AProc = {});
    void prPostRequest(const QString& ABody, const QString& AUrl, int32_t AMsg);
    // The untitled (or titled) message over the dim screen, no closing by itself.
    void prShowMessage(const QString& AText, const QString& ATitle = QString());
    QWidget* fnMainWindow();
    // The two one-shot loads of a page with a shop picker: the shop list
    // and the meal-ticket menus, the menus again when a shop is chosen.
    void prSetUpListTimers(TMealTicketShopPicker* APicker, QTimer* AShopTimer, QTimer* AMenuTimer);

    bool event(QEvent* AEvent) override;

private:
    TMessageReceiver FReceiver { this };
};

// The settings pages that carry the shop picker. Their lists load one
// after the other, each inside the spinner: the shop list on the first
// showing, then the meal-ticket menus of every shop, which a shop chosen
// in the picker loads again. A failed list only closes the spinner.
class TfrmMealTicketShopPageBase : public TfrmMealTicketPageBase
{
    Q_OBJECT

public:
    TMealTicketShopPicker* FShopPicker;
    QTimer* tmPatSto;
    QTimer* tmMealTicketMenu;

protected:
    // The picker's bar is placed at the rectangle and hidden until the
    // business turns out to have several shops; the unit names the page
    // in log tags.
    TfrmMealTicketShopPageBase(QWidget* AParent, const QString& AUnit, const QRect& APickerPlace);

    // The shop list while no shop is chosen, else the menus again.
    void prLoadLists();
    // The menu list reply; the page closes the spinner.
    virtual void WMResponseMealTicketMenuList(const QString& AReply) = 0;
    bool fnMessage(int32_t AMsg, const QString& AReply, qintptr ALParam) override;

private:
    void WMResponsePatStoList(const QString& AReply);
};

// A list grid of the pages: no headers, no scroll bars, whole rows chosen.
QTableWidget* fnPageGrid(QWidget* AParent, const QString& AName, int32_t ARowHeight, const QRect& APlace);
// A cell's text, empty for a cell without an item.
QString fnCellText(const QTableWidget* AGrid, int32_t ARow, int32_t AColumn);
// Puts a text item into the cell with the alignment.
void prSetCell(QTableWidget* AGrid, int32_t ARow, int32_t AColumn, const QString& AText,
    Qt::Alignment AAlignment = Qt::AlignCenter);
// Moves the grid's top row by the rows given (up to row 0, down while rows
// remain below the last whole row shown), then sets the scroll buttons:
// each enabled while the grid can still move that way.
void prScrollGrid(QTableWidget* AGrid, int32_t ARows, TImage* AUp, TImage* ADown);
void prSetGridButtons(QTableWidget* AGrid, TImage* AUp, TImage* ADown);
