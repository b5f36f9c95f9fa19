/*
 * Builds the JSON text of a meal-ticket certification request. Each ticket becomes one object of
 * "ticket_list", holding its use date and time joined into one digit string and its amount as
 * text. The device UUID is read once from gDeviceUUID before the loop and shared by every element.
 * The body is wrapped by fnMakeEnvelope with an empty first argument.
 */
#include "Agent/MealTicket/uMealTicketRequest.h"

#include "Agent/Common/uGlobal.h"
#include "Agent/MealTicket/uSQLiteRows.h"
#include "Agent/Server/uServiceReply.h"

QString fnMealTicketQrDateTime(const TMealTicket& ticket)
{
    // Dashes and colons are stripped and the two parts joined, so a date "YYYY-MM-DD" and a time
    // "HH:NN:SS" give one 14-digit text.
    return QString(ticket.UseDt()).remove(QLatin1Char('-')) + QString(ticket.UseTm()).remove(QLatin1Char(':'));
}

QString fnMealTicketCertificationBody(const QList<TMealTicket>& tickets)
{
    TJson list = TJson::array();
    const std::string deviceUuid = fnJsonText(gDeviceUUID.fnGet());
    for (const TMealTicket& ticket : tickets) {
        TJson element = TJson::object();
        element["patsto_no"] = fnJsonText(ticket.PatstoNo());
        element["meal_tckt_no"] = fnJsonText(ticket.MealTcktNo());
        element["qr_dttm"] = fnJsonText(fnMealTicketQrDateTime(ticket));
        element["menu_id"] = fnJsonText(ticket.MenuId());
        element["menu_amt"] = fnJsonText(fnMealTicketAmountText(ticket.MenuAmt()));
        element["device_uuid"] = deviceUuid;
        list.push_back(std::move(element));
    }
    TJson body = TJson::object();
    body["ticket_list"] = std::move(list);
    return fnJsonToText(fnMakeEnvelope(QString(), std::move(body)));
}
