/*
 * Builds the agency choice dialog: a prompt, an outage line, a close button, and up to three
 * equal-width choice buttons with white separators between them. The constructor decides which
 * buttons show from the screen type and the agency list, then lays out the shown ones. With screen
 * type 1, a one-shot timer asks for the agencies' outage state once the event loop runs. The reply
 * handlers write the outage line, close the spinner and drop the list. Any choice button stores
 * its tag and ends the dialog with OK.
 */
#include "uSelectDeliveryMulti.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Widgets/uModalResult.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Order/uDeliveryAgentSource.h"
#include "Agent/Shop/uSelectDeliveryRules.h"

namespace {

constexpr int cWidth = 560;
constexpr int cHeight = 330;
constexpr int cRowTop = 200;
constexpr int cRowHeight = 100;
const QString cButtonStyle = QStringLiteral("QPushButton { background: #3A2F2D; color: white; border: none; font-size: 20px; }"
                                            "QPushButton:pressed { background: #FB521C; }");

// Choice buttons start hidden; the tag property becomes DeliveryMethod when the button is pressed.
QPushButton* fnChoiceButton(QWidget* AParent, const char* AName, int32_t ATag)
{
    auto* button = new QPushButton(AParent);
    button->setObjectName(QString::fromLatin1(AName));
    button->setProperty("tag", ATag);
    button->setStyleSheet(cButtonStyle);
    button->setCursor(Qt::PointingHandCursor);
    button->hide();
    return button;
}

// One-pixel separators start hidden; only those between shown buttons are shown later.
QFrame* fnSeparator(QWidget* AParent, const char* AName)
{
    auto* shape = new QFrame(AParent);
    shape->setObjectName(QString::fromLatin1(AName));
    shape->setStyleSheet(QStringLiteral("background: white;"));
    shape->hide();
    return shape;
}

} // namespace

TfrmSelectDeliveryMulti::TfrmSelectDeliveryMulti(QWidget* AOwner, int32_t AScreenType)
    : TDeliveryRequestDialog(AOwner, cWidth, cHeight)
    , FScreenType(AScreenType)
    , FDeliveryAgentList(fnGetDeliveryAgentList())
{
    setObjectName(QStringLiteral("frmSelectDeliveryMulti"));
    QWidget* area = fnPanel(QRect(0, 0, cWidth, cHeight));
    lblMsg = fnLabel(area, "lblMsg", QStringLiteral("배달 방법을 선택해주세요. "), 22, true);
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setGeometry(20, 60, cWidth - 40, 60);
    lblDelvOprStat = fnLabel(area, "lblDelvOprStat", QString(), 16);
    lblDelvOprStat->setAlignment(Qt::AlignCenter);
    lblDelvOprStat->setGeometry(20, 124, cWidth - 40, 60);
    lblDelvOprStat->setStyleSheet(QStringLiteral("color: #FB521C;"));
    btnClose = fnButton(area, "btnClose", QRect(cWidth - 56, 12, 44, 44), QStringLiteral("IMG_X_CLOSE"), mrCancel);
    btnDirect = fnChoiceButton(area, "btnDirect", 0);
    btnDirect->setText(QStringLiteral("(직접배달)"));
    btnAgent1 = fnChoiceButton(area, "btnAgent1", 1);
    btnAgent2 = fnChoiceButton(area, "btnAgent2", 2);
    Shape1 = fnSeparator(area, "Shape1");
    Shape2 = fnSeparator(area, "Shape2");
    // Each button carries its own tag, so one handler serves all three.
    for (QPushButton* button : {btnDirect, btnAgent1, btnAgent2})
        connect(button, &QPushButton::clicked, this, [this, button] {
            FDeliveryMethod = button->property("tag").toInt();
            done(mrOk);
        });

    // Direct delivery is offered only on screen type 0.
    btnDirect->setVisible(FScreenType == 0);
    const std::array<bool, 2> offered = fnAgencyChoiceButtons(FDeliveryAgentList);
    const std::array<QPushButton*, 2> agentButtons{btnAgent1, btnAgent2};
    // Agency buttons 1 and 2 take their captions from list positions 0 and 1 when offered;
    // otherwise they stay hidden.
    for (size_t index = 0; index < agentButtons.size(); ++index) {
        agentButtons[index]->setVisible(offered[index]);
        if (offered[index])
            agentButtons[index]->setText(FDeliveryAgentList[static_cast<qsizetype>(index)].delvBrndNm);
    }
    prLayoutButtons();

    tmDelvAgntOprStatCfrm = new QTimer(this);
    tmDelvAgntOprStatCfrm->setSingleShot(true);
    tmDelvAgntOprStatCfrm->setInterval(1);
    connect(tmDelvAgntOprStatCfrm, &QTimer::timeout, this, &TfrmSelectDeliveryMulti::tmDelvAgntOprStatCfrmTimer);
    // Screen type 1 keeps the list until the outage reply is applied to it; other types drop it
    // now.
    if (FScreenType == 1)
        tmDelvAgntOprStatCfrm->start();
    else
        FDeliveryAgentList.clear();
}

void TfrmSelectDeliveryMulti::prLayoutButtons()
{
    // Reads isHidden rather than isVisible because the dialog is not shown yet, and isVisible
    // would be false for every button.
    QList<QPushButton*> shown;
    for (QPushButton* button : {btnDirect, btnAgent1, btnAgent2})
        if (!button->isHidden())
            shown.append(button);
    const std::array<QFrame*, 2> separators{Shape1, Shape2};
    if (shown.isEmpty())
        return;
    const int count = static_cast<int>(shown.size());
    // The row width, less one pixel per gap, is split evenly, and the last button takes any
    // remainder. With three buttons shown: width 186, lefts 0, 187 and 374, and the last runs to
    // 560. With two shown, the widths are 279 and 280.
    const int width = (cWidth - (count - 1)) / count;
    for (int index = 0; index < count; ++index) {
        const int left = index * (width + 1);
        const int right = index == count - 1 ? cWidth : left + width;
        shown[index]->setGeometry(left, cRowTop + 30, right - left, cRowHeight);
        // Each gap gets the next separator, placed in the one-pixel column just left of the
        // button.
        if (index > 0) {
            QFrame* separator = separators[static_cast<size_t>(index - 1)];
            separator->setGeometry(left - 1, cRowTop + 30, 1, cRowHeight);
            separator->show();
        }
    }
}

void TfrmSelectDeliveryMulti::tmDelvAgntOprStatCfrmTimer()
{
    tmDelvAgntOprStatCfrm->stop();
    // The request goes out behind the spinner; its reply or error comes back through fnResponse.
    prRequestBehindSpinner(gUrlRequestDelvAgntOprStatCfrm.fnGet(), fnOutageRequest(gRpsntPatstoNo.fnGet()),
                           WM_RESPONSEDELVAGENTOPERATIONSTATECONFIRM);
}

bool TfrmSelectDeliveryMulti::fnResponse(int AMsg, const QString& AReply)
{
    // Only the outage reply and the error message are handled here; any other message gives false.
    if (AMsg == WM_RESPONSEDELVAGENTOPERATIONSTATECONFIRM) {
        WMResponseDelvAgentOperationStateConfirm(AReply);
        return true;
    }
    if (AMsg == WM_RESPONSEERROR) {
        WMResponseError();
        return true;
    }
    return false;
}

void TfrmSelectDeliveryMulti::WMResponseDelvAgentOperationStateConfirm(const QString& AReply)
{
    prWriteLog(llNone, fnLogText(QStringLiteral("uSelectDeliveryMulti.WMResponseDelvAgentOperationStateConfirm"),
                                 QStringLiteral("배달대행사 장애여부 내역이 성공적으로 수신되었습니다.")));
    // The outage line is written only when the answer was applied to the list. Either way, the
    // spinner closes and the list is dropped.
    if (fnApplyOutageAnswer(AReply, FDeliveryAgentList))
        lblDelvOprStat->setText(fnOutageText(FDeliveryAgentList));
    prCloseSpinner();
    FDeliveryAgentList.clear();
}

void TfrmSelectDeliveryMulti::WMResponseError()
{
    // On error the outage line stays empty.
    prWriteLog(llError, fnLogText(QStringLiteral("uSelectDeliveryMulti.WMResponseError"),
                                  QStringLiteral("배달대행사 장애여부 내역이 수신되지 않았습니다.")));
    FDeliveryAgentList.clear();
    prCloseSpinner();
}

std::optional<int32_t> fnShowSelectDeliveryMulti(QWidget* AOwner, int32_t AScreenType, const QString& APrompt)
{
    // The dialog is parented to the owner's top window, or to none when there is no owner.
    TfrmSelectDeliveryMulti dialog(AOwner ? AOwner->window() : nullptr, AScreenType);
    if (!APrompt.isEmpty())
        dialog.lblMsg->setText(APrompt);
    // Any result other than OK, including the close button's Cancel, gives no choice.
    if (fnShowModal(&dialog) != mrOk)
        return std::nullopt;
    return dialog.DeliveryMethod();
}
