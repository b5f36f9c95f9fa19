#pragma once

#include <QApplication>
#include <QWidget>

#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uPopHtmlConfirm.h"
#include "Agent/Server/uRequestHttpThread.h"
#include "tests/support/WidgetTestSupport.h"

// A plain window hosting the meal-ticket pages, with the request thread
// that takes their list requests to the service.
class TMealTicketPageHost
{
public:
    TMealTicketPageHost()
    {
        FRequests.prStart();
        FWindow.resize(1000, 720);
        FWindow.show();
    }
    ~TMealTicketPageHost() { FRequests.prStop(); }
    TMealTicketPageHost(const TMealTicketPageHost&) = delete;
    TMealTicketPageHost& operator=(const TMealTicketPageHost&) = delete;

    // No spinner and no popup open.
    static bool fnIdle() { return QApplication::activeModalWidget() == nullptr; }

    // Accepts the cancel's confirm, then its result popup (which may open
    // before the cancel's routine returns).
    static void prAcceptCancelPopups()
    {
        for (const TQXAlertType type : { atConfirm, atOk })
            prWhen(
                [type] {
                    const auto* popup = qobject_cast<TfrmPopHtmlConfirm*>(QApplication::activeModalWidget());
                    return popup && popup->isVisible() && popup->AlertType() == type;
                },
                [] { qobject_cast<TfrmPopHtmlConfirm*>(QApplication::activeModalWidget())->accept(); });
    }

    // Accepts the next message popup.
    static void prAcceptMessage()
    {
        prWhen([] { return !gMessagePopUp.isNull() && gMessagePopUp->isVisible(); }, [] { gMessagePopUp->accept(); });
    }

    TRequestHttpThread FRequests { 0 };
    QWidget FWindow;
};
