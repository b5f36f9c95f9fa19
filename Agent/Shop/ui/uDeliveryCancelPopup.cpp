/*
 * Shows a delivery agency's cancel notice as a dialog: a message panel over a full-width confirm
 * button that closes it with mrOk. SetCancelDeliveryMsg clears all three labels, reads the notice,
 * then fills either the reason and detail or the notice label. Each label is written through
 * prShowLabel, which resets the panel's room, centres the label across, sets its top from a
 * function of its size, then fits every label that has text into the room.
 */
#include "uDeliveryCancelPopup.h"

#include <QLabel>

#include "Agent/Widgets/uModalResult.h"
#include "Agent/Widgets/uMessageRoom.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Shop/uDeliveryPopupTexts.h"

namespace {

constexpr int cWidth = 510;
constexpr int cPanelHeight = 269;
constexpr int cButtonHeight = 80;
constexpr int cReasonTop = 40;
// Halved, this is both the notice's top when it is too tall to centre and the room kept under the
// last scrolled line.
constexpr int cMargin = 50;

} // namespace

// The dialog is as tall as the message panel plus the button panel beneath it.
TfrmDeliveryCancelPopup::TfrmDeliveryCancelPopup(QWidget* AOwner)
    : TfrmOrderPopupBase(AOwner, cWidth, cPanelHeight + cButtonHeight)
{
    setObjectName(QStringLiteral("frmDeliveryCancelPopup"));
    Pan_Message = fnPanel(QRect(0, 0, cWidth, cPanelHeight));
    Pan_Message->setObjectName(QStringLiteral("Pan_Message"));
    FMessageRoom = new TMessageRoom(Pan_Message);
    QWidget* room = FMessageRoom->fnContent();
    Lb_Reason = fnLabel(room, "Lb_Reason", QString(), 22, true);
    Lb_Detail = fnLabel(room, "Lb_Detail", QString(), 17);
    Lb_Message = fnLabel(room, "Lb_Message", QString(), 19);
    Lb_Reason->move(Lb_Reason->x(), cReasonTop);
    QWidget* buttons = fnPanel(QRect(0, cPanelHeight, cWidth, cButtonHeight));
    Img_Confirm = fnButton(buttons, "Img_Confirm", QRect(0, 0, cWidth, cButtonHeight),
                           QStringLiteral("IMG_POPUP_BASE_OK"), mrOk);
}

void TfrmDeliveryCancelPopup::SetCancelDeliveryMsg(const QString& AValue)
{
    // Clearing first matters because prShowLabel fits only labels with text, so a shorter newer
    // notice drops the older one's labels.
    for (QLabel* label : {Lb_Reason, Lb_Detail, Lb_Message})
        label->clear();
    FCancelDeliveryMsg = AValue;
    const TCancelDeliveryTexts texts = fnReadCancelDeliveryMsg(AValue);
    if (texts.Code == QLatin1String("44")) {
        SetReason(texts.Reason);
        SetDetail(texts.Detail);
    } else {
        SetNotiMsg(texts.NotiMsg);
    }
}

void TfrmDeliveryCancelPopup::SetReason(const QString& AValue)
{
    prShowLabel(Lb_Reason, AValue, [](const QLabel*) { return cReasonTop; });
}

void TfrmDeliveryCancelPopup::SetDetail(const QString& AValue)
{
    prShowLabel(Lb_Detail, AValue, [this](const QLabel* label) {
        const int below = Lb_Reason->y() + Lb_Reason->height();
        const int space = Pan_Message->height() - below;
        // Example: reason at 40 and 30 high gives below 70; a 269 panel leaves 199; a 50-high
        // detail starts at 70 + 149 / 2 = 144. A detail taller than the space starts right under
        // the reason.
        return space >= label->height() ? below + (space - label->height()) / 2 : below;
    });
}

void TfrmDeliveryCancelPopup::SetNotiMsg(const QString& AValue)
{
    // A notice taller than the panel less the margin starts half the margin down.
    prShowLabel(Lb_Message, AValue, [this](const QLabel* label) {
        const int height = Pan_Message->height();
        // Example with a 269 panel: a 100-high notice fits under 219 and starts at 84; a 230-high
        // one starts at 25.
        return label->height() <= height - cMargin ? (height - label->height()) / 2 : cMargin / 2;
    });
}

void TfrmDeliveryCancelPopup::prShowLabel(QLabel* label, const QString& value,
                                          const std::function<int(const QLabel*)>& top)
{
    FMessageRoom->prReset();
    label->setText(fnDisplayText(value));
    prPlaceMessageLabel(label);
    label->move(label->x(), top(label));
    // What ends below the panel scrolls, half the margin under its last line.
    QList<QLabel*> shown;
    for (QLabel* written : {Lb_Reason, Lb_Detail, Lb_Message})
        if (!written->text().isEmpty())
            shown << written;
    FMessageRoom->prFit(shown, cMargin / 2);
}
