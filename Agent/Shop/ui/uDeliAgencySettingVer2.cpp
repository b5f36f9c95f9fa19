#include "uDeliAgencySettingVer2.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uOutsidePressFilter.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uRedrawLock.h"
#include "Agent/Widgets/uRolling.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Server/uRequestHttpThread.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Shop/ui/uDeliAgencyLogisAll.h"
#include "Agent/Shop/ui/uDeliAgencySettingConfirm.h"

namespace {

constexpr int cWidth = 560;
constexpr int cHeight = 740;
constexpr int cPageLeft = 24;
constexpr int cPageWidth = cWidth - 2 * cPageLeft;
constexpr int cFrameHeight = 64;
constexpr int cClientHeight = 303;
constexpr int cListHeight = 311;
constexpr int cListRowHeight = 44;
constexpr int cVisibleListRows = 7;
const QColor cAccent(0xFB, 0x52, 0x1C);
const QString cListTag = QStringLiteral("uDeliAgencySettingVer2.WMResponseDeliveryAgentList");

enum TGridColumn { gcBrand, gcCode, gcName, gcMsg, gcDirLnk, gcAuthCode, gcChannel, gcMark, gcSearchKey, gcCount };

void prShowState(TImage* AImage, const TLinkStateView& AView)
{
    AImage->setResName(AView.FPicture);
    AImage->setResDownName(AView.FPicture);
}

QString fnTabPicture(int ASlot, bool AActive)
{
    return QStringLiteral("IMG_DELIAGENCY%1_TAB_HEADER_%2").arg(ASlot).arg(AActive ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

QTableWidgetItem* fnItem(const QString& AText)
{
    auto* item = new QTableWidgetItem(AText);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

TfrmDeliAgencySettingVer2::TfrmDeliAgencySettingVer2(QWidget* AOwner)
    : QDialog(AOwner, Qt::Dialog | Qt::FramelessWindowHint)
    , FPostRequest(&prPostRequestHttp)
    , FSend([](const QString& url, const QString& request, QString& reply) { return fnSendJSonObject(url, request, reply); })
{
    prInitFormImages();
    setObjectName(QStringLiteral("frmDeliAgencySettingVer2"));
    setWindowTitle(QStringLiteral("가게배달 배달대행사 연동 설정"));
    setFixedSize(cWidth, cHeight);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    fnTextLabel(this, windowTitle(), QRect(cPageLeft, 16, 420, 40), 22);
    Img_Close = fnStemImage(this, QStringLiteral("Img_Close"), QStringLiteral("IMG_CLOSE"), QRect(cWidth - 60, 14, 44, 44));
    connect(Img_Close, &TImage::Click, this, &QDialog::close);

    PC_DeliAgecySetting = new QStackedWidget(this);
    PC_DeliAgecySetting->setObjectName(QStringLiteral("PC_DeliAgecySetting"));
    PC_DeliAgecySetting->setGeometry(cPageLeft, 136, cPageWidth, 500);
    // The drop-down list: a panel of the screen over the slot's page.
    Pan_DeliList = new QFrame(this);
    Pan_DeliList->setObjectName(QStringLiteral("Pan_DeliList"));
    Pan_DeliList->setStyleSheet(QStringLiteral("#Pan_DeliList { background: white; border: 1px solid #FB521C; }"));
    Pan_DeliList->setAutoFillBackground(true);
    Pan_DeliList->hide();
    for (size_t index = 0; index < FSlots.size(); ++index)
        prBuildSlot(index);

    Img_Link = fnStemImage(this, QStringLiteral("Img_Link"), QStringLiteral("IMG_DELIAGENT_LINK"),
                           QRect(cPageLeft, cHeight - 84, cPageWidth / 2 - 6, 64), true);
    Img_Unlink = fnStemImage(this, QStringLiteral("Img_Unlink"), QStringLiteral("IMG_DELIAGENT_UNLINK"),
                             QRect(cPageLeft + cPageWidth / 2 + 6, cHeight - 84, cPageWidth / 2 - 6, 64), true);
    connect(Img_Link, &TImage::Click, this, &TfrmDeliAgencySettingVer2::Img_LinkClick);
    connect(Img_Unlink, &TImage::Click, this, &TfrmDeliAgencySettingVer2::Img_UnlinkClick);

    Edt_Search = new QLineEdit(Pan_DeliList);
    Edt_Search->setObjectName(QStringLiteral("Edt_Search"));
    Edt_Search->setGeometry(8, 6, cPageWidth - 120, 36);
    Edt_Search->setPlaceholderText(QStringLiteral("배달대행사 검색"));
    connect(Edt_Search, &QLineEdit::returnPressed, this, [this] {
        if (!Edt_Search->text().trimmed().isEmpty())
            prFilterList(Edt_Search->text());
    });
    connect(Edt_Search, &QLineEdit::textChanged, this, [this](const QString& AText) {
        if (AText.isEmpty())
            prFilterList(QString());
    });
    Img_Search_DeliAgency = fnStemImage(Pan_DeliList, QStringLiteral("Img_Search_DeliAgency"),
                                        QStringLiteral("IMG_DELIAGENT_SEARCH"), QRect(cPageWidth - 106, 6, 52, 36));
    connect(Img_Search_DeliAgency, &TImage::Click, this, &TfrmDeliAgencySettingVer2::Img_Search_DeliAgencyClick);
    Img_ListUp = fnStemImage(Pan_DeliList, QStringLiteral("Img_ListUp"), QStringLiteral("IMG_SMALL_SCROLL_UP"),
                             QRect(cPageWidth - 48, 48, 40, 40), true);
    Img_ListDown = fnStemImage(Pan_DeliList, QStringLiteral("Img_ListDown"), QStringLiteral("IMG_SMALL_SCROLL_DOWN"),
                               QRect(cPageWidth - 48, cListHeight - 48, 40, 40), true);
    const auto scroll = [this](int AStep) {
        QTableWidget* grid = ActiveSlotRef().grdDeli;
        if (AStep > 0 && grid->rowAt(0) >= grid->rowCount() - cVisibleListRows)
            return;
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->value() + AStep);
    };
    connect(Img_ListUp, &TImage::Click, this, [scroll] { scroll(-1); });
    connect(Img_ListDown, &TImage::Click, this, [scroll] { scroll(1); });

    tmSelectDeliList = new QTimer(this);
    tmSelectDeliList->setSingleShot(true);
    tmSelectDeliList->setInterval(1);
    connect(tmSelectDeliList, &QTimer::timeout, this, &TfrmDeliAgencySettingVer2::tmSelectDeliListTimer);
    tmSetDeliAgentList = new QTimer(this);
    tmSetDeliAgentList->setSingleShot(true);
    tmSetDeliAgentList->setInterval(1);
    connect(tmSetDeliAgentList, &QTimer::timeout, this, &TfrmDeliAgencySettingVer2::tmSetDeliAgentListTimer);

    FOutsidePress = new TOutsidePressFilter(this);
    FOutsidePress->prAdd({[this] { return isVisible() && fnListOpen(); },
                          [this](QWidget* AWidget) {
                              return fnIsWithin(AWidget, {Pan_DeliList, ActiveSlotRef().Sh_DeliAgency});
                          },
                          [this] { prCloseList(); }});

    for (TSlot& slot : FSlots)
        prResetSlot(slot);
    Img_Unlink->setEnabled(false);
    Img_Link->setEnabled(true);
    Img_DeliAgencyMouseDown(1);
    prSetFormStyle(this);
}

TfrmDeliAgencySettingVer2::~TfrmDeliAgencySettingVer2() = default;

void TfrmDeliAgencySettingVer2::prBuildSlot(size_t AIndex)
{
    TSlot& slot = FSlots[AIndex];
    const int number = static_cast<int>(AIndex) + 1;
    slot.Img_DeliAgency = fnFixedImage(this, QStringLiteral("Img_DeliAgency%1").arg(number), fnTabPicture(number, false),
                                       QRect(cPageLeft + static_cast<int>(AIndex) * (cPageWidth / 2 + 6), 72,
                                             cPageWidth / 2 - 6, 52));
    connect(slot.Img_DeliAgency, &TImage::MouseDown, this, [this, number] { Img_DeliAgencyMouseDown(number); });

    slot.TS_DeliAgency = new QWidget(PC_DeliAgecySetting);
    slot.TS_DeliAgency->setObjectName(QStringLiteral("TS_DeliAgency%1").arg(number));
    PC_DeliAgecySetting->addWidget(slot.TS_DeliAgency);
    slot.Sh_DeliAgency = new QFrame(slot.TS_DeliAgency);
    slot.Sh_DeliAgency->setObjectName(QStringLiteral("Sh_DeliAgency%1").arg(number));
    slot.Sh_DeliAgency->setGeometry(0, 0, cPageWidth, cFrameHeight);
    slot.Sh_DeliAgency->setStyleSheet(
        QStringLiteral("#Sh_DeliAgency%1 { border: 1px solid #C8C8C8; border-radius: 6px; }").arg(number));
    slot.Sh_DeliAgency->setCursor(Qt::PointingHandCursor);
    slot.Sh_DeliAgency->installEventFilter(this);
    slot.Lb_DeliAgency = fnTextLabel(slot.Sh_DeliAgency, QString(), QRect(16, 0, 300, cFrameHeight), 19);
    slot.Lb_DeliAgency->setObjectName(QStringLiteral("Lb_DeliAgency%1").arg(number));
    slot.Lb_DeliAgency_Remark = fnTextLabel(slot.Sh_DeliAgency, QString(), QRect(16, 0, 200, cFrameHeight), 15);
    slot.Lb_DeliAgency_Remark->setObjectName(QStringLiteral("Lb_DeliAgency%1_Remark").arg(number));
    slot.Img_DownCombo_DeliAgency = fnFixedImage(slot.Sh_DeliAgency, QStringLiteral("Img_DownCombo_DeliAgency%1").arg(number),
                                                 QStringLiteral("IMG_DOWN_COMBO_OFF"),
                                                 QRect(cPageWidth - 52, (cFrameHeight - 40) / 2, 40, 40));
    // Presses on the labels and the arrow count as presses on the frame.
    for (QWidget* widget : std::initializer_list<QWidget*>{slot.Lb_DeliAgency, slot.Lb_DeliAgency_Remark,
                                                           slot.Img_DownCombo_DeliAgency})
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    slot.Img_SettingStatus = fnFixedImage(slot.TS_DeliAgency, QStringLiteral("Img_SettingStatus%1").arg(number),
                                          fnLinkStateView(3).FPicture, QRect(0, cFrameHeight + 14, cPageWidth, 48));
    slot.Img_SettingStatus->setAttribute(Qt::WA_TransparentForMouseEvents);
    slot.Pan_ClientMain = new QWidget(slot.TS_DeliAgency);
    slot.Pan_ClientMain->setObjectName(QStringLiteral("Pan_ClientMain%1").arg(number));
    slot.Pan_ClientMain->setGeometry(20, cFrameHeight + 80, cPageWidth - 40, cClientHeight);
    slot.FDeliAgencyLogisAll = new TfrmDeliAgencyLogisAll(slot.Pan_ClientMain);
    slot.FDeliAgencyLogisAll->hide();
    slot.FDeliAgencyLogisAll->MessageProc = [this](void* ASender, const QString& AMessage) {
        ShowAlertMessage(static_cast<QWidget*>(ASender), AMessage);
    };
    slot.FDeliAgencyLogisAll->EnableUnlinkLinkButtonProc = [this] { EnableUnlinkLinkButton(); };
    // The shop search goes the way the screen's own requests go.
    slot.FDeliAgencyLogisAll->FSend = [this](const QString& AUrl, const QString& ARequest, QString& AReply) {
        return FSend && FSend(AUrl, ARequest, AReply);
    };

    slot.grdDeli = new QTableWidget(0, gcCount, Pan_DeliList);
    slot.grdDeli->setGeometry(1, 48, cPageWidth - 52, cListHeight - 49);
    slot.grdDeli->setObjectName(QStringLiteral("grdDeli%1").arg(number));
    slot.grdDeli->horizontalHeader()->hide();
    slot.grdDeli->verticalHeader()->hide();
    slot.grdDeli->verticalHeader()->setDefaultSectionSize(cListRowHeight);
    for (int column = gcCode; column < gcCount; ++column)
        slot.grdDeli->setColumnHidden(column, column != gcName);
    slot.grdDeli->setColumnWidth(gcBrand, 260);
    slot.grdDeli->horizontalHeader()->setStretchLastSection(true);
    slot.grdDeli->setEditTriggers(QAbstractItemView::NoEditTriggers);
    slot.grdDeli->setSelectionBehavior(QAbstractItemView::SelectRows);
    slot.grdDeli->setSelectionMode(QAbstractItemView::SingleSelection);
    slot.grdDeli->setShowGrid(false);
    slot.grdDeli->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    slot.grdDeli->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(slot.grdDeli, &QTableWidget::cellClicked, this, [this](int ARow, int) { grdDeliClick(ARow); });
}

bool TfrmDeliAgencySettingVer2::fnListOpen() const
{
    return !Pan_DeliList->isHidden();
}

void TfrmDeliAgencySettingVer2::prResetSlot(TSlot& ASlot)
{
    ASlot.Lb_DeliAgency->setText(cDeliAgencyNoChoiceText);
    ASlot.Lb_DeliAgency->adjustSize();
    ASlot.Lb_DeliAgency->setFixedHeight(cFrameHeight);
    ASlot.Lb_DeliAgency_Remark->clear();
    ASlot.Img_DownCombo_DeliAgency->setEnabled(true);
    prShowState(ASlot.Img_SettingStatus, fnLinkStateView(3));
    ASlot.Pan_ClientMain->resize(ASlot.Pan_ClientMain->width(), cClientHeight);
    ASlot.FDeliAgencyLogisAll->hide();
}

void TfrmDeliAgencySettingVer2::prShowSlotAgency(TSlot& ASlot, const TSetDeliAgent& AAgent)
{
    ASlot.Lb_DeliAgency->setText(AAgent.BrandName);
    ASlot.Lb_DeliAgency->adjustSize();
    ASlot.Lb_DeliAgency->setFixedHeight(cFrameHeight);
    ASlot.Lb_DeliAgency_Remark->setText(QStringLiteral("  ") + AAgent.DeliveryName);
    ASlot.Lb_DeliAgency_Remark->adjustSize();
    ASlot.Lb_DeliAgency_Remark->setGeometry(ASlot.Lb_DeliAgency->geometry().right() + 1, 0,
                                            ASlot.Lb_DeliAgency_Remark->width(), cFrameHeight);
}

void TfrmDeliAgencySettingVer2::prOpenLogis(TSlot& ASlot, const std::shared_ptr<TSetDeliAgent>& AAgent, int32_t AStep)
{
    TfrmDeliAgencyLogisAll* panel = ASlot.FDeliAgencyLogisAll;
    panel->SelectDeliAgent = AAgent;
    panel->InitForm();
    // The step first: it lifts the typing limit that would cut the stored code.
    panel->SetStep(AStep);
    if (AStep == 3)
        panel->Edt_AuthCode->setText(AAgent->AuthCode);
    panel->show();
    if (AStep == 1)
        panel->Edt_AuthCode->setFocus();
}

void TfrmDeliAgencySettingVer2::ShowPnlProgressMessage(bool AShow)
{
    if (AShow)
        prShowRolling(true, this, [this] { prPostListRequest(); });
    else
        prShowRolling(false, this);
}

void TfrmDeliAgencySettingVer2::prPostListRequest()
{
    auto record = std::make_unique<TRequestHttp>();
    record->Url = gUrlRequestDeliveryCompanyList.fnGet();
    record->RequestStr = fnDeliAgencyListRequest(gRpsntPatstoNo.fnGet());
    record->Msg = WM_RESPONSEDELIVERYAGENTLIST;
    record->Target = fnHandle();
    if (FPostRequest)
        FPostRequest(record);
    // Not taken: no answer would ever close the spinner.
    if (record)
        fnPostMessage(this, WM_RESPONSEERROR, 0, WM_RESPONSEDELIVERYAGENTLIST);
}

bool TfrmDeliAgencySettingVer2::fnOwnsPopUp() const
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [this](const QWidget* AWindow) {
        return AWindow != this && AWindow->parentWidget() == this && AWindow->isVisible();
    });
}

void TfrmDeliAgencySettingVer2::tmSelectDeliListTimer()
{
    tmSelectDeliList->stop();
    if (fnOwnsPopUp())
        prPostListRequest();
    else
        ShowPnlProgressMessage(true);
}

void TfrmDeliAgencySettingVer2::WMResponseDeliveryAgentList(const QString& AReply)
{
    prWriteLog(llNone, fnLogText(cListTag, QStringLiteral("배달대행사 목록이 성공적으로 수신되었습니다.")));
    if (fnReadDeliAgencyList(AReply, FDeliAgencyList) == dloNoHead) {
        ShowPnlProgressMessage(false);
        return;
    }
    for (TSlot& slot : FSlots) {
        slot.FSetDeliAgent.reset();
        slot.FSelectDeliAgent.reset();
    }
    ShowPnlProgressMessage(false);
    tmSetDeliAgentList->start();
}

void TfrmDeliAgencySettingVer2::WMRefreahsDeliveryAgentList()
{
    prWriteLog(llNone, fnLogText(QStringLiteral("uDeliAgencySettingVer2.WMRefreahsDeliveryAgentList"),
                                 QStringLiteral("배달대행사 목록 갱신 메시지가 수신되었습니다.")));
    tmSelectDeliList->start();
}

void TfrmDeliAgencySettingVer2::tmSetDeliAgentListTimer()
{
    tmSetDeliAgentList->stop();
    TRedrawLock lock(this);
    prCloseList();
    for (TSlot& slot : FSlots)
        prResetSlot(slot);
    const TDeliAgencySlots held = fnTakeSlots(FDeliAgencyList);
    for (size_t index = 0; index < FSlots.size(); ++index) {
        if (!held[index])
            continue;
        TSlot& slot = FSlots[index];
        slot.FSetDeliAgent = std::make_shared<TSetDeliAgent>(*held[index]);
        prShowSlotAgency(slot, *slot.FSetDeliAgent);
        const TLinkStateView view = fnLinkStateView(fnMapStat(slot.FSetDeliAgent->MapStatCd));
        prShowState(slot.Img_SettingStatus, view);
        slot.Img_DownCombo_DeliAgency->setEnabled(view.FChoiceEnabled);
        if (fnNeedsAuthCode(*slot.FSetDeliAgent))
            prOpenLogis(slot, slot.FSetDeliAgent, 3);
    }
    prFillGrid(FSlots[0], FSlots[1].FSetDeliAgent.get());
    prFillGrid(FSlots[1], FSlots[0].FSetDeliAgent.get());
    EnableUnlinkLinkButton();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->parentWidget() == this && window->isVisible())
            window->raise();
}

void TfrmDeliAgencySettingVer2::prFillGrid(TSlot& ASlot, const TSetDeliAgent* AOther)
{
    ASlot.FListRows = fnSlotListRows(FDeliAgencyList, AOther);
    QTableWidget* grid = ASlot.grdDeli;
    grid->setRowCount(static_cast<int>(ASlot.FListRows.size()) + 1);
    grid->setItem(0, gcBrand, fnItem(cDeliAgencyDirectText));
    grid->setItem(0, gcCode, fnItem(cDeliAgencyDirectCode));
    for (int column = gcName; column < gcCount; ++column)
        grid->setItem(0, column, fnItem(QString()));
    for (qsizetype index = 0; index < ASlot.FListRows.size(); ++index) {
        const TDeliAgencyListRow& row = ASlot.FListRows[index];
        const int gridRow = static_cast<int>(index) + 1;
        const std::array<QString, gcCount> cells{row.FBrandShown, row.FAgent.DeliveryCode, row.FAgent.DeliveryName,
                                                 row.FAgent.DelvAgntMapRsltMsg, row.FAgent.DirLnkYn, row.FAgent.AuthCode,
                                                 row.FAgent.DelvChanDivCd, row.FMark, row.FSearchKey};
        for (int column = 0; column < gcCount; ++column)
            grid->setItem(gridRow, column, fnItem(cells[static_cast<size_t>(column)]));
        if (row.FMark == cDeliAgencyUsedMark) {
            QTableWidgetItem* brand = grid->item(gridRow, gcBrand);
            QFont font = grid->font();
            font.setWeight(QFont::Medium);
            brand->setFont(font);
            brand->setForeground(cAccent);
        }
    }
    grid->setCurrentCell(fnCurrentListRow(ASlot.FListRows, ASlot.FSetDeliAgent.get()), gcBrand);
}

void TfrmDeliAgencySettingVer2::EnableUnlinkLinkButton()
{
    TRedrawLock lock(this);
    const TSlot& slot = ActiveSlotRef();
    const std::optional<TDeliAgencyButtons> buttons =
        fnSlotButtons(slot.FSetDeliAgent.get(), slot.FSelectDeliAgent.get(), !slot.FDeliAgencyLogisAll->isHidden(),
                      slot.FDeliAgencyLogisAll->Step());
    if (!buttons)
        return;
    Img_Link->setEnabled(buttons->FLinkEnabled);
    Img_Unlink->setEnabled(buttons->FUnlinkEnabled);
}

void TfrmDeliAgencySettingVer2::Img_DeliAgencyMouseDown(int32_t ASlot)
{
    if (ASlot < 1 || ASlot > cDeliAgencySlotCount)
        return;
    TRedrawLock lock(this);
    prCloseList();
    FActiveSlot = ASlot;
    for (size_t index = 0; index < FSlots.size(); ++index) {
        const bool active = static_cast<int32_t>(index) + 1 == ASlot;
        const QString picture = fnTabPicture(static_cast<int>(index) + 1, active);
        FSlots[index].Img_DeliAgency->setResName(picture);
        FSlots[index].Img_DeliAgency->setResDownName(picture);
    }
    PC_DeliAgecySetting->setCurrentIndex(ASlot - 1);
    EnableUnlinkLinkButton();
}

void TfrmDeliAgencySettingVer2::prToggleList()
{
    if (fnListOpen()) {
        prCloseList();
        return;
    }
    TSlot& slot = ActiveSlotRef();
    if (!slot.Img_DownCombo_DeliAgency->isEnabled() || slot.grdDeli->rowCount() == 0)
        return;
    Edt_Search->blockSignals(true);
    Edt_Search->clear();
    Edt_Search->blockSignals(false);
    for (const TSlot& other : FSlots)
        other.grdDeli->setVisible(other.grdDeli == slot.grdDeli);
    prFilterList(QString());
    slot.grdDeli->setCurrentCell(0, gcBrand);
    slot.grdDeli->setCurrentCell(fnCurrentListRow(slot.FListRows, slot.FSelectDeliAgent.get()), gcBrand);
    const QPoint below = slot.Sh_DeliAgency->mapTo(this, QPoint(0, slot.Sh_DeliAgency->height()));
    Pan_DeliList->setGeometry(below.x(), below.y(), slot.Sh_DeliAgency->width(), cListHeight);
    Pan_DeliList->show();
    Pan_DeliList->raise();
}

void TfrmDeliAgencySettingVer2::prCloseList()
{
    Pan_DeliList->hide();
}

void TfrmDeliAgencySettingVer2::prFilterList(const QString& AText)
{
    const TSlot& slot = ActiveSlotRef();
    const bool filtered = !AText.trimmed().isEmpty();
    slot.grdDeli->setRowHidden(0, filtered);
    for (qsizetype index = 0; index < slot.FListRows.size(); ++index)
        slot.grdDeli->setRowHidden(static_cast<int>(index) + 1, !fnMatchesSearch(slot.FListRows[index], AText));
}

void TfrmDeliAgencySettingVer2::Img_Search_DeliAgencyClick()
{
    prFilterList(Edt_Search->text());
}

void TfrmDeliAgencySettingVer2::grdDeliClick(int32_t ARow)
{
    TSlot& slot = ActiveSlotRef();
    if (ARow < 0 || ARow > slot.FListRows.size())
        return;
    if (ARow == 0) {
        slot.Lb_DeliAgency->setText(cDeliAgencyNoChoiceText);
        slot.Lb_DeliAgency->adjustSize();
        slot.Lb_DeliAgency->setFixedHeight(cFrameHeight);
        slot.Lb_DeliAgency_Remark->clear();
        slot.FSelectDeliAgent.reset();
    } else {
        const TDeliAgencyListRow& row = slot.FListRows[ARow - 1];
        if (!row.FMark.isEmpty())
            return;
        prShowSlotAgency(slot, row.FAgent);
        if (!slot.FSelectDeliAgent)
            slot.FSelectDeliAgent = std::make_shared<TSetDeliAgent>();
        TSetDeliAgent& chosen = *slot.FSelectDeliAgent;
        chosen = row.FAgent;
        chosen.MapStatCd.clear();
        chosen.MapStatNm.clear();
    }
    if (slot.FSelectDeliAgent && fnNeedsAuthCode(*slot.FSelectDeliAgent))
        prOpenLogis(slot, slot.FSelectDeliAgent, 1);
    else
        slot.FDeliAgencyLogisAll->hide();
    EnableUnlinkLinkButton();
    prCloseList();
}

void TfrmDeliAgencySettingVer2::Img_LinkClick()
{
    const std::shared_ptr<TSetDeliAgent> chosen = ActiveSlotRef().FSelectDeliAgent;
    if (!chosen)
        return;
    const TSetDeliAgent agent = *chosen;
    QString message;
    if (SetStatusDeliAgency(FSend, agent, QStringLiteral("add"), message)) {
        ShowAlertMessage(nullptr, fnLinkDoneText(agent));
        // A direct link comes back as the agency-change notice, which reloads.
        if (agent.DirLnkYn != QLatin1String("1"))
            ShowPnlProgressMessage(true);
        return;
    }
    ShowAlertMessage(nullptr, fnLinkFailedText(message));
    ShowPnlProgressMessage(true);
}

void TfrmDeliAgencySettingVer2::Img_UnlinkClick()
{
    const std::shared_ptr<TSetDeliAgent> held = ActiveSlotRef().FSetDeliAgent;
    if (!held)
        return;
    const TSetDeliAgent agent = *held;
    TfrmDeliAgencySettingConfirm confirm(this);
    confirm.lblMsg->setText(fnDisplayText(fnUnlinkConfirmText(agent)));
    if (fnShowPopUpModal(&confirm, this, true) != QDialog::Accepted)
        return;
    QString message;
    if (SetStatusDeliAgency(FSend, agent, QStringLiteral("del"), message)) {
        if (agent.DirLnkYn != QLatin1String("1"))
            ShowPnlProgressMessage(true);
        return;
    }
    ShowAlertMessage(nullptr, fnUnlinkFailedText(message));
    ShowPnlProgressMessage(true);
}

void TfrmDeliAgencySettingVer2::ShowAlertMessage(QWidget* ASender, const QString& AMessage)
{
    fnShowMessagePopUp(this, QString(), AMessage, false, 0, true);
    if (ASender && ASender->isEnabled() && ASender->focusPolicy() != Qt::NoFocus)
        ASender->setFocus();
}

bool TfrmDeliAgencySettingVer2::event(QEvent* AEvent)
{
    auto* message = dynamic_cast<TMessageEvent*>(AEvent);
    if (!message)
        return QDialog::event(AEvent);
    switch (message->fnMsg()) {
    case WM_RESPONSEDELIVERYAGENTLIST: {
        const QString* reply = message->fnPayload<QString>();
        WMResponseDeliveryAgentList(reply ? *reply : QString());
        return true;
    }
    case WM_REFRESHDELIVERYAGENTLIST: WMRefreahsDeliveryAgentList(); return true;
    case WM_RESPONSEERROR: ShowPnlProgressMessage(false); return true;
    default: return QDialog::event(AEvent);
    }
}

void TfrmDeliAgencySettingVer2::showEvent(QShowEvent* AEvent)
{
    if (const QWidget* owner = parentWidget())
        move(owner->window()->geometry().center() - rect().center());
    QDialog::showEvent(AEvent);
    if (FOpened)
        return;
    FOpened = true;
    tmSelectDeliList->start();
}

bool TfrmDeliAgencySettingVer2::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::MouseButtonPress && AWatched == ActiveSlotRef().Sh_DeliAgency) {
        prToggleList();
        return true;
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

void TfrmDeliAgencySettingVer2::paintEvent(QPaintEvent* AEvent)
{
    QDialog::paintEvent(AEvent);
    prDrawFormFrame(this);
}
