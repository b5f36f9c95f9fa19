/*
 * Builds the manual rider-call dialog: two agency pictures, a notice panel beneath a panel of ten
 * pickup-time buttons and a call button, and a direct-delivery picture. On first show, FormShow
 * fills the pictures from the agency list and the order's robot flag, then selects the first
 * picture, which sends a pickup-time request behind the spinner. SetTimeList's decision on the
 * reply either fills the time panel or hides it to reveal the notice, and may queue a message. The
 * call button or direct picture ends with OK, leaving method, codes and time in the fields.
 * SetOrder must come before the dialog is shown.
 */
#include "uSelectDeliveryMultiManual.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uModalResult.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uRedrawLock.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Order/uDeliveryAgentSource.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Shop/uSelectDeliveryRules.h"

namespace {

constexpr int cWidth = 650;
constexpr int cHeight = 580;
constexpr int cAgentWidth = 295;
constexpr int cPanelTop = 190;
constexpr int cPanelWidth = 610;
constexpr int cPanelHeight = 260;
const QColor cAccent(0xFB, 0x52, 0x1C);
const QString cTimeStyle = QStringLiteral(
    "QPushButton { background: white; border: 1px solid #C8C8C8; border-radius: 6px; font-size: 18px; color: #181818; }"
    "QPushButton:checked { border: 2px solid #FB521C; color: #FB521C; }"
    "QPushButton:disabled { color: #C8C8C8; }");
// Bold like the direct-delivery picture's caption beneath it.
const QString cCallStyle = QStringLiteral("QPushButton { background: #FB521C; color: white; border: none; font-size: 20px;"
                                          " font-weight: bold; }"
                                          "QPushButton:disabled { background: #C8C8C8; }");

// Text colour is set through the palette's WindowText role, which QLabel paints with.
void prSetLabelColour(QLabel* ALabel, const QColor& AColour)
{
    QPalette palette = ALabel->palette();
    palette.setColor(QPalette::WindowText, AColour);
    ALabel->setPalette(palette);
}

} // namespace

TfrmSelectDeliveryMultiManual::TfrmSelectDeliveryMultiManual(QWidget* AOwner)
    : TDeliveryRequestDialog(AOwner, cWidth, cHeight)
    , FOrder(std::make_unique<TOrder>())
{
    setObjectName(QStringLiteral("frmSelectDeliveryMultiManual"));
    QWidget* area = fnPanel(QRect(0, 0, cWidth, cHeight));
    QLabel* title = fnLabel(area, "lblTitle", QStringLiteral("배달 방법을 선택해주세요."), 22, true);
    title->move(20, 24);
    Img_X_Close = fnButton(area, "Img_X_Close", QRect(cWidth - 56, 14, 44, 44), QStringLiteral("IMG_X_CLOSE"), mrCancel);
    // Two pictures side by side, 315 apart. Their labels let mouse presses through to the picture,
    // whose press selects by its 1-based number.
    for (size_t index = 0; index < Img_Agent.size(); ++index) {
        const int number = static_cast<int>(index) + 1;
        TImage* image = fnStemImage(area, QStringLiteral("Img_Agent%1").arg(number), QStringLiteral("IMG_DELIVERY_AGENCY_LINE"),
                                    QRect(20 + static_cast<int>(index) * (cAgentWidth + 20), 80, cAgentWidth, 90));
        Lb_Agent[index] = fnLabel(image, "", QString(), 20, true);
        Lb_Agent[index]->setObjectName(QStringLiteral("Lb_Agent%1").arg(number));
        Lb_Agent[index]->setGeometry(0, 14, cAgentWidth, 36);
        Lb_AgentCd[index] = fnLabel(image, "", QString(), 15);
        Lb_AgentCd[index]->setObjectName(QStringLiteral("Lb_AgentCd%1").arg(number));
        Lb_AgentCd[index]->setGeometry(0, 52, cAgentWidth, 26);
        for (QLabel* label : {Lb_Agent[index], Lb_AgentCd[index]}) {
            label->setAlignment(Qt::AlignCenter);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        connect(image, &TImage::MouseDown, this, [this, number] { Img_AgentMouseDown(number); });
        Img_Agent[index] = image;
    }

    // The notice lines lie under the time panel: seen while it is hidden.
    QWidget* notice = fnWhitePanel(area);
    notice->setObjectName(QStringLiteral("Pan_Notice"));
    notice->setGeometry(20, cPanelTop, cPanelWidth, cPanelHeight);
    Img_n = fnLabel(notice, "Img_n", QStringLiteral("!"), 22, true);
    prSetLabelColour(Img_n, cAccent);
    lblNotiMsgTitle = fnLabel(notice, "lblNotiMsgTitle", QString(), 19, true);
    lblNotiMsgDetail = fnLabel(notice, "lblNotiMsgDetail", QString(), 16);
    lblNotiDirect1 = fnLabel(notice, "lblNotiDirect1", QString(), 16);
    lblNotiDirect2 = fnLabel(notice, "lblNotiDirect2", QString(), 16);

    // Sits in the same place as the notice panel and is created after it, so it lies on top.
    Pan_DeliveryTime = fnWhitePanel(area);
    Pan_DeliveryTime->setObjectName(QStringLiteral("Pan_DeliveryTime"));
    Pan_DeliveryTime->setGeometry(20, cPanelTop, cPanelWidth, cPanelHeight);
    FTimeGroup = new QButtonGroup(this);
    for (size_t index = 0; index < btnDeliveryTime.size(); ++index) {
        const int tag = static_cast<int>(index) + 1;
        auto* button = new QPushButton(Pan_DeliveryTime);
        button->setObjectName(QStringLiteral("btnDeliveryTime%1").arg(tag));
        button->setCheckable(true);
        button->setStyleSheet(cTimeStyle);
        // Five buttons per row, 124 apart, with rows 82 apart. Tags run from 1 to 10, and the
        // group keeps at most one button checked.
        button->setGeometry(static_cast<int>(index % 5) * 124, static_cast<int>(index / 5) * 82, 114, 72);
        FTimeGroup->addButton(button, tag);
        btnDeliveryTime[index] = button;
    }
    // Only a press by staff records a tag here; a check set from code does not emit this signal.
    connect(FTimeGroup, &QButtonGroup::idClicked, this, [this](int ATag) { FSelectTimeIndex = ATag; });
    btnCall = new QPushButton(Pan_DeliveryTime);
    btnCall->setObjectName(QStringLiteral("btnCall"));
    btnCall->setStyleSheet(cCallStyle);
    btnCall->setGeometry(0, 176, cPanelWidth, 80);
    connect(btnCall, &QPushButton::clicked, this, &TfrmSelectDeliveryMultiManual::btnCallClick);

    img_Direct = fnStemImage(area, QStringLiteral("img_Direct"), QStringLiteral("IMG_DELIVERY_DIRECT"),
                             QRect(20, cHeight - 110, cPanelWidth, 90));
    connect(img_Direct, &TImage::Click, this, &TfrmSelectDeliveryMultiManual::img_DirectClick);

    tmResultMsg = new QTimer(this);
    tmResultMsg->setSingleShot(true);
    tmResultMsg->setInterval(1);
    // The one-tick delay lets the reply handler finish and the spinner close before the message
    // popup opens.
    connect(tmResultMsg, &QTimer::timeout, this, [this] {
        tmResultMsg->stop();
        fnShowMessagePopUp(this, QString(), FResultMsg, false, 0, true);
    });
}

TfrmSelectDeliveryMultiManual::~TfrmSelectDeliveryMultiManual() = default;

void TfrmSelectDeliveryMultiManual::SetOrder(const TOrder& AOrder)
{
    FOrder->CopyFull(AOrder);
}

void TfrmSelectDeliveryMultiManual::showEvent(QShowEvent* AEvent)
{
    TDeliveryRequestDialog::showEvent(AEvent);
    // FormShow runs only on the first show, so hiding and showing again keeps the current
    // selection and times.
    if (FShown)
        return;
    FShown = true;
    FormShow();
}

void TfrmSelectDeliveryMultiManual::FormShow()
{
    // Reads the order copied in by SetOrder; an order set after the first show is not reflected
    // here.
    FRobotOrder = FOrder->RbtDelvYN();
    for (size_t index = 0; index < Img_Agent.size(); ++index) {
        Img_Agent[index]->hide();
        Lb_Agent[index]->clear();
        Lb_AgentCd[index]->clear();
        FImageAgentCd[index].clear();
    }
    // Every picture is hidden and cleared first, so a picture with no offered agency stays hidden.
    // fnRiderCallPositions picks which list entries fill the pictures, in order.
    const QList<TDeliveryAgent> agents = fnGetDeliveryAgentList();
    const QList<qsizetype> positions = fnRiderCallPositions(agents, FRobotOrder);
    for (qsizetype index = 0; index < positions.size(); ++index) {
        const TDeliveryAgent& agent = agents[positions[index]];
        const auto image = static_cast<size_t>(index);
        Lb_Agent[image]->setText(agent.delvBrndNm);
        Lb_AgentCd[image]->setText(QStringLiteral("(%1)").arg(agent.delvAgntCd));
        // The code is kept with the picture so that selection can look the agency up again.
        FImageAgentCd[image] = agent.delvAgntCd;
        Img_Agent[image]->show();
    }
    const TRiderCallTexts texts = fnRiderCallTexts(FRobotOrder);
    prSetNotice(texts.FNotice);
    btnCall->setText(texts.FCallCaption);
    // The times stay empty and disabled until a reply fills them.
    prClearTimes();
    // Asked once the dialog is on screen: the spinner is modal too.
    if (!Img_Agent[0]->isHidden())
        QTimer::singleShot(1, this, [this] { Img_AgentMouseDown(1); });
}

void TfrmSelectDeliveryMultiManual::prSetNotice(const std::array<QString, 4>& ATexts)
{
    const std::array<QLabel*, 4> labels{lblNotiMsgTitle, lblNotiMsgDetail, lblNotiDirect1, lblNotiDirect2};
    for (size_t index = 0; index < labels.size(); ++index)
        labels[index]->setText(ATexts[index]);
    prCentreNotice();
}

// Each label is sized to its text before the group is centred in the notice panel. The mark is
// then placed 6 pixels left of the title, on the title's line.
void TfrmSelectDeliveryMultiManual::prCentreNotice()
{
    const QList<QLabel*> labels{lblNotiMsgTitle, lblNotiMsgDetail, lblNotiDirect1, lblNotiDirect2};
    for (QLabel* label : labels)
        label->adjustSize();
    prCentreLabels(lblNotiMsgTitle->parentWidget(), labels);
    Img_n->adjustSize();
    Img_n->move(lblNotiMsgTitle->x() - 6 - Img_n->width(), lblNotiMsgTitle->y());
}

void TfrmSelectDeliveryMultiManual::prClearTimes()
{
    // Unchecking every button needs the group open for a moment.
    FTimeGroup->setExclusive(false);
    for (QPushButton* button : btnDeliveryTime) {
        button->setText(QString());
        button->setChecked(false);
        button->setEnabled(false);
    }
    // Exclusive again, so staff can check only one time.
    FTimeGroup->setExclusive(true);
    // Calling stays off until a reply enables it.
    btnCall->setEnabled(false);
}

// Highlights the chosen picture and its labels, then looks up the picture's code in the current
// list. When the code is no longer there, the agency and channel codes stay empty.
void TfrmSelectDeliveryMultiManual::prSelectAgent(size_t AImage)
{
    for (size_t index = 0; index < Img_Agent.size(); ++index) {
        const bool chosen = index == AImage;
        Img_Agent[index]->setResName(chosen ? QStringLiteral("IMG_DELIVERY_AGENCY_LINE_ON")
                                            : QStringLiteral("IMG_DELIVERY_AGENCY_LINE_OFF"));
        for (QLabel* label : {Lb_Agent[index], Lb_AgentCd[index]})
            prSetLabelColour(label, chosen ? cAccent : QColor(Qt::black));
    }
    FAgentCd.clear();
    FDelvChanDivCd.clear();
    const QList<TDeliveryAgent> agents = fnGetDeliveryAgentList();
    if (const TDeliveryAgent* agent = fnFindAgent(agents, FImageAgentCd[AImage])) {
        FAgentCd = agent->delvAgntCd;
        FDelvChanDivCd = agent->delvChanDivCd;
    }
}

void TfrmSelectDeliveryMultiManual::Img_AgentMouseDown(int32_t AImage)
{
    // Numbers outside 1 to 2 are ignored.
    if (AImage < 1 || AImage > static_cast<int32_t>(Img_Agent.size()))
        return;
    prSelectAgent(static_cast<size_t>(AImage - 1));
    // Old times are cleared before the request, so a failed request leaves nothing to call with.
    prClearTimes();
    // An agency that is no longer linked is asked nothing.
    if (FAgentCd.isEmpty())
        return;
    prRequestBehindSpinner(gUrlRequestDeliveryOrderFee.fnGet(),
                           fnPickupTimeRequest(FOrder->FPatstoNo, FOrder->FOrdDt, FOrder->FOrdNo, FAgentCd, FDelvChanDivCd),
                           WM_RESPONSEDELIVERYORDERFEE);
}

bool TfrmSelectDeliveryMultiManual::fnResponse(int AMsg, const QString& AReply)
{
    if (AMsg == WM_RESPONSEDELIVERYORDERFEE) {
        WMResponseDeliveryOrderFee(AReply);
        return true;
    }
    // On error the spinner closes, the times stay cleared and calling stays disabled.
    if (AMsg == WM_RESPONSEERROR) {
        prWriteLog(llError, fnLogText(QStringLiteral("uSelectDeliveryMultiManual.WMResponseError"),
                                      QStringLiteral("배달대행사 픽업가능 시간 내역이 수신되지 않았습니다.")));
        prCloseSpinner();
        return true;
    }
    return false;
}

void TfrmSelectDeliveryMultiManual::WMResponseDeliveryOrderFee(const QString& AReply)
{
    prWriteLog(llNone, fnLogText(QStringLiteral("uSelectDeliveryMultiManual.WMResponseDeliveryOrderFee"),
                                 QStringLiteral("배달대행사 픽업가능 시간 내역이 성공적으로 수신되었습니다.")));
    // SetTimeList reads the reply together with the robot flag, the last tag pressed and the
    // operation centre's number, and decides what to show.
    const TTimeListDecision decision = SetTimeList(AReply, FRobotOrder, FSelectTimeIndex, gOpCenterTel.fnGet());
    switch (decision.FKind) {
    case TTimeListDecision::tkTimes: {
        Pan_DeliveryTime->show();
        FPickList = decision.FPickList;
        TRedrawLock lock(this);
        // Only as many buttons as the list has pick times get text and are enabled; the rest stay
        // blank and disabled from prClearTimes. The redraw lock holds until this case ends.
        for (qsizetype index = 0; index < FPickList.size(); ++index) {
            QPushButton* button = btnDeliveryTime[static_cast<size_t>(index)];
            button->setText(QStringLiteral("%1분").arg(FPickList[index]));
            button->setEnabled(true);
        }
        btnCall->setEnabled(decision.FCallEnabled);
        // FPressed is 1-based, so 1 checks the first button. This check is set from code, so
        // FSelectTimeIndex does not change, but btnCallClick still sees the checked button.
        btnDeliveryTime[static_cast<size_t>(decision.FPressed - 1)]->setChecked(true);
        break;
    }
    // Hiding the time panel reveals the notice beneath it. tkNotice rewrites the notice first;
    // tkKeep changes neither panel.
    case TTimeListDecision::tkNoRider: Pan_DeliveryTime->hide(); break;
    case TTimeListDecision::tkNotice:
        prSetNotice(decision.FNotice);
        Pan_DeliveryTime->hide();
        break;
    case TTimeListDecision::tkKeep: break;
    }
    FResultMsg = decision.FMessage;
    prCloseSpinner();
    // The message opens on the timer, after the spinner has closed.
    if (!FResultMsg.isEmpty())
        tmResultMsg->start();
}

void TfrmSelectDeliveryMultiManual::btnCallClick()
{
    // A robot order reports 2; any other order reports 1.
    FDeliveryMethod = FRobotOrder ? 2 : 1;
    FSelectTime.clear();
    // The time is the pick entry of the checked button. With none checked, or a checked button
    // past the end of the list, it stays empty.
    for (size_t index = 0; index < btnDeliveryTime.size(); ++index) {
        if (btnDeliveryTime[index]->isChecked()) {
            FSelectTime = FPickList.value(static_cast<qsizetype>(index));
            break;
        }
    }
    done(mrOk);
}

void TfrmSelectDeliveryMultiManual::img_DirectClick()
{
    // Direct delivery returns empty codes and an empty time, whatever agency was selected.
    FDeliveryMethod = 0;
    FAgentCd.clear();
    FDelvChanDivCd.clear();
    FSelectTime.clear();
    done(mrOk);
}
