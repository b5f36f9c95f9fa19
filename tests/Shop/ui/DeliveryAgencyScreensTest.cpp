/*
 * Drives the delivery agency screens through their handlers and buttons: the linking screen with
 * its two slots, agency list and search, the code panel on its own, the agency choice, the rider
 * call dialog and the robot tray choice. Screens that post requests get TFakeRequests, which
 * answers each one at once with the next scripted reply, or with an error when the script is
 * empty. The linking screen's direct send is a lambda that records each body and replies from
 * FSendReplies, or with cOk when none is left. The linked agencies that the choice and call
 * dialogs read come from FAgents through the source the fixture installs, so a test changes that
 * list by assigning it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uModalResult.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Order/uDeliveryAgentSource.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Shop/uDeliAgencyRules.h"
#include "Agent/Shop/ui/uDeliAgencyLogisAll.h"
#include "Agent/Shop/ui/uDeliAgencySettingConfirm.h"
#include "Agent/Shop/ui/uDeliAgencySettingVer2.h"
#include "Agent/Shop/ui/uSelectDeliveryMulti.h"
#include "Agent/Shop/ui/uSelectDeliveryMultiManual.h"
#include "Agent/Shop/ui/uSelectRobotTray.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// The request thread as the screens see it: each request is answered at
// once with the next scripted reply (an empty script fails it).
class TFakeRequests
{
public:
    // Scripted replies, taken front first, one per request.
    QStringList FReplies;
    // The dataBody of each request in order, so a test can count and read what went out.
    QList<QJsonObject> FBodies;

    std::function<void(std::unique_ptr<TRequestHttp>&)> fnPost()
    {
        // Each request is answered by a message posted to its target: the request's own message
        // carrying the reply as payload, or WM_RESPONSEERROR when the script is empty.
        return [this](std::unique_ptr<TRequestHttp>& record) {
            FBodies.append(QJsonDocument::fromJson(record->RequestStr.toUtf8()).object().value(QStringLiteral("dataBody")).toObject());
            if (FReplies.isEmpty())
                fnPostMessage(record->Target, WM_RESPONSEERROR, 0, record->Msg);
            else
                fnPostMessage(record->Target, record->Msg, 0, 0, fnMakePayload(FReplies.takeFirst()));
            // The caller's record is consumed: it is null once this returns.
            record.reset();
        };
    }
};

// Builds one delivery_list row: %1 is the code, %2 the brand (also the start of delivery_name), %3
// the map state, %4 the direct-link flag, %5 the channel and %6 the result message. auth_code is
// always empty; DeliAgencyStoredCode replaces it.
QString fnAgencyRow(const QString& code, const QString& brand, const QString& state, const QString& dirLnk,
                    const QString& channel, const QString& message = QString())
{
    return QStringLiteral(R"({"delivery_code":"%1","delivery_name":"%2 배달","brand_name":"%2","map_stat_cd":"%3",)"
                          R"("map_stat_nm":"상태","delv_agnt_map_rslt_msg":"%6","dir_lnk_yn":"%4","auth_code":"",)"
                          R"("delv_chan_div_cd":"%5"})")
        .arg(code, brand, state, dirLnk, channel, message);
}

// Wraps the rows in a SUCCESS head with code 0000, under body.delivery_list.
QString fnListReply(const QStringList& rows)
{
    return QStringLiteral(R"({"head":{"result":"SUCCESS","resultCode":"0000","resultMsg":"OK"},"body":{"delivery_list":[%1]}})")
        .arg(rows.join(QLatin1Char(',')));
}

// A picture counts as drawn when its resource exists under :/images/.
bool fnPictureDrawn(const QString& name)
{
    return QFile::exists(QStringLiteral(":/images/") + name);
}

// The pictures a window's image buttons name that were never drawn (a
// missing one leaves its button blank).
QStringList fnMissingPictures(const QWidget* window)
{
    QStringList missing;
    for (const TImage* image : window->findChildren<TImage*>())
        for (const QString& name : {image->ResName(), image->ResDownName(), image->ResDisableName()})
            if (!name.isEmpty() && !fnPictureDrawn(name))
                missing.append(image->objectName() + QLatin1Char('=') + name);
    return missing;
}

// The reply for any direct send the test scripts nothing for.
const QString cOk = QStringLiteral(R"({"head":{"resultCode":"0000","resultMsg":"OK"}})");

// Closes the message popup once it shows and keeps its text.
void prAnswerMessage(QString& text)
{
    prWhen([] { return !gMessagePopUp.isNull() && gMessagePopUp->isVisible(); }, [&text] {
        text = gMessagePopUp->lblMsg->text();
        gMessagePopUp->accept();
    });
}

class DeliveryAgencyScreens : public testing::Test
{
protected:
    void SetUp() override
    {
        prFreeLog();
        gAppDir.prSet(FDir.fnPath());
        gBizRegNo.prSet(QStringLiteral("12345678900000"));
        gRpsntPatstoNo.prSet(QStringLiteral("P0001"));
        prInitFormImages();
        // The source reads FAgents through this fixture each time it is asked, so assigning
        // FAgents changes what the dialogs get next.
        prSetDeliveryAgentSource([this] { return FAgents; });
        FOwner.resize(1024, 768);
        FOwner.show();
    }
    void TearDown() override
    {
        // Removed before the fixture's members go, since the lambda points at this fixture.
        prSetDeliveryAgentSource(nullptr);
        gBizRegNo.prSet(QString());
        gRpsntPatstoNo.prSet(QString());
        prFreeLog();
        gAppDir.prSet(QString());
    }

    TTestDir FDir;
    QWidget FOwner;
    QList<TDeliveryAgent> FAgents;
    TFakeRequests FRequests;
};

// The linking screen ---------------------------------------------------------------------------

class DeliAgencySettingScreen : public DeliveryAgencyScreens
{
protected:
    void SetUp() override
    {
        DeliveryAgencyScreens::SetUp();
        // Built but not shown: prOpen shows it, and that starts the list request the first
        // scripted reply answers.
        FScreen = std::make_unique<TfrmDeliAgencySettingVer2>(&FOwner);
        // Two roads out. FPostRequest carries posted requests such as list loads, answered by
        // FRequests. FSend carries direct sends such as link and unlink, recorded in FSent. The
        // send always reports success, so the reply's head alone decides the outcome.
        FScreen->FPostRequest = FRequests.fnPost();
        FScreen->FSend = [this](const QString&, const QString& request, QString& reply) {
            FSent.append(QJsonDocument::fromJson(request.toUtf8()).object().value(QStringLiteral("dataBody")).toObject());
            reply = FSendReplies.isEmpty() ? cOk : FSendReplies.takeFirst();
            return true;
        };
    }

    // Shows the screen and waits for its slots built from the reply.
    void prOpen(const QString& reply)
    {
        FRequests.FReplies << reply;
        FScreen->show();
        // The first wait sees the reply taken and the list timer idle; the second sees the list
        // filled from that reply.
        ASSERT_TRUE(fnWaitUntil([this] { return FRequests.FReplies.isEmpty() && !FScreen->tmSetDeliAgentList->isActive(); }));
        ASSERT_TRUE(fnWaitUntil([this] { return !FScreen->DeliAgencyList().isEmpty(); }));
    }

    QString fnGridText(int32_t slot, int row) const
    {
        // An empty string stands for a row without an item.
        QTableWidgetItem* item = FScreen->Slot(slot).grdDeli->item(row, 0);
        return item ? item->text() : QString();
    }

    std::unique_ptr<TfrmDeliAgencySettingVer2> FScreen;
    QList<QJsonObject> FSent;
    QStringList FSendReplies;
};

TEST_F(DeliAgencySettingScreen, SlotsMarksAndButtonsFromTheList)
{
    // Three agencies: 20003 with state 3; 20001 with a blank in its brand, direct link 1 and a
    // message holding a bar; and 20002 with state 5. The slots take 20002 and 20001, and 20003
    // gets none.
    prOpen(fnListReply({fnAgencyRow(QStringLiteral("20003"), QStringLiteral("부릉"), QStringLiteral("3"), QString(), QStringLiteral("01")),
                        fnAgencyRow(QStringLiteral("20001"), QStringLiteral("바로 고"), QStringLiteral("2"), QStringLiteral("1"),
                                    QStringLiteral("01"), QStringLiteral("연동|완료")),
                        fnAgencyRow(QStringLiteral("20002"), QStringLiteral("생각대로"), QStringLiteral("5"), QStringLiteral("0"),
                                    QStringLiteral("01"))}));
    const auto& slot1 = FScreen->Slot(1);
    const auto& slot2 = FScreen->Slot(2);
    ASSERT_TRUE(slot1.FSetDeliAgent && slot2.FSetDeliAgent);
    EXPECT_EQ(slot1.Lb_DeliAgency->text(), QStringLiteral("생각대로"));
    // State 5 shows the unlinking picture in slot 1; state 2 shows the done picture in slot 2.
    EXPECT_EQ(slot1.Img_SettingStatus->ResName(), QStringLiteral("IMG_DELIAGENT_SETTING_INTERLOCK_UNLOCKING"));
    // The brand loses its blanks. The remark is the delivery name without blanks, after two
    // leading spaces.
    EXPECT_EQ(slot2.Lb_DeliAgency->text(), QStringLiteral("바로고"));
    EXPECT_EQ(slot2.Lb_DeliAgency_Remark->text(), QStringLiteral("  바로고배달"));
    // The message is stored as sent, bar included.
    EXPECT_EQ(slot2.FSetDeliAgent->DelvAgntMapRsltMsg, QStringLiteral("연동|완료"));
    EXPECT_EQ(slot2.FSetDeliAgent->DirLnkYn, QStringLiteral("1"));
    EXPECT_EQ(slot2.Img_SettingStatus->ResName(), QStringLiteral("IMG_DELIAGENT_SETTING_INTERLOCK_DONE"));
    // Slot 1's list marks slot 2's brand, compared without its blank.
    EXPECT_EQ(fnGridText(1, 0), QStringLiteral("설정안함(직접배달)"));
    EXPECT_EQ(fnGridText(1, 2), QStringLiteral("바로고(사용중)"));
    EXPECT_EQ(fnGridText(2, 3), QStringLiteral("생각대로(사용중)"));
    // Slot 1 is unlinking: no button; slot 2 is linked: Unlink only.
    EXPECT_FALSE(FScreen->Img_Link->isEnabled());
    EXPECT_FALSE(FScreen->Img_Unlink->isEnabled());
    EXPECT_TRUE(fnSaveScreenshot(FScreen.get(), QStringLiteral("deli_agency_setting_slots_5_and_2")));
    EXPECT_EQ(fnMissingPictures(FScreen.get()), QStringList());
    // Every link state from 0 to 6 maps to a picture that exists.
    for (int32_t state = 0; state <= 6; ++state)
        EXPECT_TRUE(fnPictureDrawn(fnLinkStateView(state).FPicture)) << "state " << state;
    // Selecting slot 2, the linked one, turns on Unlink alone and lights its tab header.
    FScreen->Img_DeliAgencyMouseDown(2);
    EXPECT_FALSE(FScreen->Img_Link->isEnabled());
    EXPECT_TRUE(FScreen->Img_Unlink->isEnabled());
    EXPECT_EQ(slot2.Img_DeliAgency->ResName(), QStringLiteral("IMG_DELIAGENCY2_TAB_HEADER_ON"));
    EXPECT_EQ(fnMissingPictures(FScreen.get()), QStringList());

    // A refused reload keeps the rows and drops nothing but the slots' records.
    FRequests.FReplies << QStringLiteral(R"({"head":{"resultCode":"9999","resultMsg":"ERR"}})");
    // The refresh message starts a new list request, answered here with code 9999.
    fnPostMessage(FScreen.get(), WM_REFRESHDELIVERYAGENTLIST);
    ASSERT_TRUE(fnWaitUntil([this] { return FRequests.FReplies.isEmpty() && !FScreen->tmSetDeliAgentList->isActive(); }));
    ASSERT_TRUE(fnWaitUntil([&] { return slot2.FSetDeliAgent != nullptr; }));
    EXPECT_EQ(FScreen->DeliAgencyList().size(), 3);
    // The reload asks for the shop in gRpsntPatstoNo.
    EXPECT_EQ(FRequests.FBodies.last().value(QStringLiteral("patsto_no")).toString(), QStringLiteral("P0001"));
}

TEST_F(DeliAgencySettingScreen, CodeLinkThroughTheShopSearch)
{
    // Slot 2's list holds direct delivery, 94001 and 20001 in rows 0 to 2, the last marked in use.
    prOpen(fnListReply({fnAgencyRow(QStringLiteral("94001"), QStringLiteral("로지스 올"), QStringLiteral("3"), QStringLiteral("0"),
                                    QStringLiteral("02")),
                        fnAgencyRow(QStringLiteral("20001"), QStringLiteral("바로고"), QStringLiteral("2"), QStringLiteral("1"),
                                    QStringLiteral("01"))}));
    FScreen->Img_DeliAgencyMouseDown(2);
    FScreen->prToggleList();
    ASSERT_TRUE(FScreen->fnListOpen());
    EXPECT_EQ(fnGridText(2, 2), QStringLiteral("바로고(사용중)"));
    EXPECT_TRUE(fnSaveScreenshot(FScreen.get(), QStringLiteral("deli_agency_setting_open_list")));
    // A press inside the list keeps it; a press elsewhere closes it.
    prMousePress(FScreen->Edt_Search);
    EXPECT_TRUE(FScreen->fnListOpen());
    prMousePress(FScreen->Img_Link);
    EXPECT_FALSE(FScreen->fnListOpen());
    FScreen->prToggleList();
    ASSERT_TRUE(FScreen->fnListOpen());
    // The search narrows the list to its matches.
    FScreen->Edt_Search->setText(QStringLiteral("로지"));
    FScreen->Img_Search_DeliAgencyClick();
    EXPECT_TRUE(FScreen->Slot(2).grdDeli->isRowHidden(0));
    EXPECT_FALSE(FScreen->Slot(2).grdDeli->isRowHidden(1));
    EXPECT_TRUE(FScreen->Slot(2).grdDeli->isRowHidden(2));
    // The agency in use cannot be chosen.
    FScreen->grdDeliClick(2);
    EXPECT_FALSE(FScreen->Slot(2).FSelectDeliAgent);
    // Choosing 94001 closes the list and opens its code panel at step 1; neither link button is on
    // until a shop is found.
    FScreen->grdDeliClick(1);
    EXPECT_FALSE(FScreen->fnListOpen());
    const auto& slot = FScreen->Slot(2);
    ASSERT_TRUE(slot.FSelectDeliAgent);
    EXPECT_EQ(slot.Lb_DeliAgency->text(), QStringLiteral("로지스올"));
    TfrmDeliAgencyLogisAll* panel = slot.FDeliAgencyLogisAll;
    ASSERT_FALSE(panel->isHidden());
    EXPECT_EQ(panel->Step(), 1);
    // This agency's box takes 32 letters.
    EXPECT_EQ(panel->Edt_AuthCode->maxLength(), 32);
    // The first ten digits of gBizRegNo, dashed 3-2-5: 1234567890 shows as 123-45-67890.
    EXPECT_EQ(panel->Edt_BizRegNo->text(), QStringLiteral("123-45-67890"));
    EXPECT_FALSE(FScreen->Img_Link->isEnabled());
    EXPECT_FALSE(FScreen->Img_Unlink->isEnabled());
    EXPECT_TRUE(fnSaveScreenshot(FScreen.get(), QStringLiteral("deli_agency_setting_code_step1")));

    // A full 32-letter code lets the search go out, and the direct send returns two shops.
    panel->Edt_AuthCode->setText(QString(32, QLatin1Char('A')));
    FSendReplies << QStringLiteral(
        R"({"head":{"resultCode":"0000","resultMsg":"OK"},"body":{"shop_list":[)"
        R"({"auth_code":"SHOP1","patsto_nm":"본점","tel_no":"","bas_addr":"서울","detl_addr":"","biz_reg_no":"1234567890"},)"
        R"({"auth_code":"SHOP2","patsto_nm":"분점","tel_no":"","bas_addr":"부산","detl_addr":"2층","biz_reg_no":"1234567890"}]}})");
    panel->Img_LogisAllSearchClick();
    EXPECT_EQ(panel->Step(), 2);
    // The first shop found is chosen at once, which turns Link on.
    EXPECT_EQ(slot.FSelectDeliAgent->AuthCode, QStringLiteral("SHOP1"));
    EXPECT_TRUE(FScreen->Img_Link->isEnabled());
    EXPECT_TRUE(fnSaveScreenshot(FScreen.get(), QStringLiteral("deli_agency_setting_code_step2")));
    // The chosen shop's row alone shows the checked picture.
    const auto check = [panel](int row) {
        return panel->grdShopList->item(row, 0)->data(Qt::DecorationRole).value<QPixmap>().toImage();
    };
    ASSERT_FALSE(check(0).isNull());
    ASSERT_FALSE(check(1).isNull());
    const QImage checked = check(0);
    EXPECT_NE(check(1), checked);
    // Pressing row 1 moves the choice and the picture together.
    panel->grdShopListClick(1);
    EXPECT_EQ(slot.FSelectDeliAgent->AuthCode, QStringLiteral("SHOP2"));
    EXPECT_EQ(check(1), checked);
    EXPECT_NE(check(0), checked);

    // An application: the text says so and the list is reloaded.
    FRequests.FReplies << fnListReply({fnAgencyRow(QStringLiteral("94001"), QStringLiteral("로지스 올"), QStringLiteral("1"),
                                                   QStringLiteral("0"), QStringLiteral("02"))});
    QString message;
    prAnswerMessage(message);
    // The sent body asks to add the brand without its blank, with the auth code of the shop last
    // pressed. The reload that follows gives 94001 state 1, so slot 1 ends up holding it.
    FScreen->Img_LinkClick();
    EXPECT_EQ(message, fnDisplayText(QStringLiteral("연동 신청이 완료되었습니다.\r\n연동까지는 최대 2 ~ 3일 소요됩니다.")));
    const QJsonObject link = FSent.last();
    EXPECT_EQ(link.value(QStringLiteral("work_type")).toString(), QStringLiteral("add"));
    EXPECT_EQ(link.value(QStringLiteral("brand_name")).toString(), QStringLiteral("로지스올"));
    EXPECT_EQ(link.value(QStringLiteral("auth_code")).toString(), QStringLiteral("SHOP2"));
    ASSERT_TRUE(fnWaitUntil([this] { return FScreen->Slot(1).FSetDeliAgent != nullptr; }));
    EXPECT_EQ(FScreen->Slot(1).FSetDeliAgent->MapStatCd, QStringLiteral("1"));
}

// A linked agency's stored code is shown whole, whatever the box lets one type.
struct TStoredCodeCase
{
    const char* FName;
    const char* FAgency;
    QString FCode;
};

void PrintTo(const TStoredCodeCase& row, std::ostream* out)
{
    *out << row.FName;
}

class DeliAgencyStoredCode : public DeliAgencySettingScreen, public ::testing::WithParamInterface<TStoredCodeCase>
{
};

TEST_P(DeliAgencyStoredCode, ShowsWholeInTheReadOnlyPanel)
{
    const TStoredCodeCase& row = GetParam();
    QString agency = fnAgencyRow(QLatin1String(row.FAgency), QStringLiteral("로지스"), QStringLiteral("2"), QStringLiteral("0"),
                                 QStringLiteral("02"));
    // The row's empty auth_code is replaced by the case's code, so the list brings a stored code.
    agency.replace(QStringLiteral(R"("auth_code":"")"), QStringLiteral(R"("auth_code":"%1")").arg(row.FCode));
    prOpen(fnListReply({agency}));
    TfrmDeliAgencyLogisAll* panel = FScreen->Slot(1).FDeliAgencyLogisAll;
    // State 2 with a stored code puts the panel at step 3, read-only, with the code as stored.
    ASSERT_EQ(panel->Step(), 3);
    EXPECT_EQ(panel->Edt_AuthCode->text(), row.FCode);
    EXPECT_FALSE(panel->Edt_AuthCode->isEnabled());
}

// Codes longer and shorter than seven letters, and one of 40 letters, past the 32 that the 94001
// box takes when typing.
INSTANTIATE_TEST_SUITE_P(
    Rows, DeliAgencyStoredCode,
    ::testing::Values(TStoredCodeCase{"SevenLetterBoxLongerCode", "20001", QStringLiteral("ABC1234-1")},
                      TStoredCodeCase{"SevenLetterBoxShortCode", "20001", QStringLiteral("AB12")},
                      TStoredCodeCase{"LogisAllLongerCode", "94001", QString(40, QLatin1Char('L'))}),
    [](const ::testing::TestParamInfo<TStoredCodeCase>& info) { return std::string(info.param.FName); });

TEST_F(DeliAgencySettingScreen, DirectLinkWaitsForTheNoticeAndRefusalsAppendTheMessage)
{
    // 20003 with direct link 1.
    prOpen(fnListReply({fnAgencyRow(QStringLiteral("20003"), QStringLiteral("부릉"), QStringLiteral("3"), QStringLiteral("1"),
                                    QStringLiteral("01"))}));
    // The body count before the link, to show that no list reload follows it.
    const qsizetype requests = FRequests.FBodies.size();
    FScreen->prToggleList();
    // Row 1 is the only agency, after the direct-delivery row 0.
    FScreen->grdDeliClick(1);
    QString message;
    prAnswerMessage(message);
    FScreen->Img_LinkClick();
    EXPECT_EQ(message, QStringLiteral("연동이 완료되었습니다."));
    // Events are run so that a reload, had one been posted, would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(FRequests.FBodies.size(), requests);

    // The second link is refused with 9973. The message is the fixed failure line followed by the
    // server's resultMsg, and one list reload follows.
    FSendReplies << QStringLiteral(R"({"head":{"resultCode":"9973","resultMsg":"이미 신청중입니다."}})");
    FRequests.FReplies << fnListReply({fnAgencyRow(QStringLiteral("20003"), QStringLiteral("부릉"), QStringLiteral("3"),
                                                   QStringLiteral("1"), QStringLiteral("01"))});
    prAnswerMessage(message);
    FScreen->Img_LinkClick();
    EXPECT_EQ(message, fnDisplayText(QStringLiteral("배달대행사 연동요청이 실패했습니다.\r\n이미 신청중입니다.")));
    ASSERT_TRUE(fnWaitUntil([&] { return FRequests.FBodies.size() == requests + 1; }));
}

TEST_F(DeliAgencySettingScreen, UnlinkAsksFirst)
{
    // Linked with state 2 in slot 1, so Unlink starts enabled.
    prOpen(fnListReply({fnAgencyRow(QStringLiteral("20001"), QStringLiteral("바로고"), QStringLiteral("2"), QStringLiteral("0"),
                                    QStringLiteral("01"))}));
    ASSERT_TRUE(FScreen->Img_Unlink->isEnabled());
    QString asked;
    // The confirm is modal: prWhen finds it as the active modal widget, keeps its text and rejects
    // it.
    prWhen([] { return qobject_cast<TfrmDeliAgencySettingConfirm*>(QApplication::activeModalWidget()) != nullptr; }, [&] {
        auto* confirm = qobject_cast<TfrmDeliAgencySettingConfirm*>(QApplication::activeModalWidget());
        asked = confirm->lblMsg->text();
        fnSaveScreenshot(confirm, QStringLiteral("deli_agency_setting_confirm"));
        confirm->reject();
    });
    FScreen->Img_UnlinkClick();
    EXPECT_EQ(asked, fnDisplayText(QStringLiteral("해제는 최대 2 ~ 3일 소요됩니다.\r\n해제 하시겠습니까?")));
    // A rejected confirm sends nothing.
    EXPECT_TRUE(FSent.isEmpty());

    // After the accepted unlink, the reload returns state 5.
    FRequests.FReplies << fnListReply({fnAgencyRow(QStringLiteral("20001"), QStringLiteral("바로고"), QStringLiteral("5"),
                                                   QStringLiteral("0"), QStringLiteral("01"))});
    prWhen([] { return qobject_cast<TfrmDeliAgencySettingConfirm*>(QApplication::activeModalWidget()) != nullptr; },
           [] { qobject_cast<TfrmDeliAgencySettingConfirm*>(QApplication::activeModalWidget())->accept(); });
    FScreen->Img_UnlinkClick();
    ASSERT_EQ(FSent.size(), 1);
    // The unlink goes out through the direct send as work_type del.
    EXPECT_EQ(FSent[0].value(QStringLiteral("work_type")).toString(), QStringLiteral("del"));
    ASSERT_TRUE(fnWaitUntil([this] {
        return FScreen->Slot(1).FSetDeliAgent && FScreen->Slot(1).FSetDeliAgent->MapStatCd == QStringLiteral("5");
    }));
}

// The code panel alone -------------------------------------------------------------------------

TEST_F(DeliveryAgencyScreens, CodePanelPasteChecksAndSearchAgain)
{
    // The panel sits in a 440 by 303 parent, whose height it changes with the step.
    QWidget window;
    window.resize(500, 500);
    QWidget parent(&window);
    parent.resize(440, 303);
    TfrmDeliAgencyLogisAll panel(&parent);
    auto agent = std::make_shared<TSetDeliAgent>();
    // Agency 30001 gives the box a seven-letter limit.
    agent->DeliveryCode = QStringLiteral("30001");
    panel.SelectDeliAgent = agent;
    QStringList messages;
    // Messages go to this hook rather than a popup, so they are collected in order.
    panel.MessageProc = [&messages](void*, const QString& message) { messages << message; };
    QStringList replies;
    // Each direct send takes the next reply in order.
    panel.FSend = [&replies](const QString&, const QString&, QString& reply) {
        reply = replies.takeFirst();
        return true;
    };
    // InitForm and then SetStep(1) put the panel at code entry with an empty box, so search starts
    // disabled.
    panel.InitForm();
    panel.SetStep(1);
    window.show();
    EXPECT_EQ(panel.Edt_AuthCode->maxLength(), 7);
    EXPECT_FALSE(panel.Img_LogisAllSearch->isEnabled());

    // Worked paste: the letters and digits of ' ab-1 2-cd9x ' are ab12cd9x; upper-cased and cut to
    // seven they give AB12CD9.
    QApplication::clipboard()->setText(QStringLiteral(" ab-1 2-cd9x "));
    panel.Img_PasteClick();
    EXPECT_EQ(panel.Edt_AuthCode->text(), QStringLiteral("AB12CD9"));
    EXPECT_TRUE(panel.Img_LogisAllSearch->isEnabled());
    // A paste into the box takes the same road; nothing usable leaves it.
    QApplication::clipboard()->setText(QStringLiteral("--"));
    panel.Edt_AuthCode->prPasteFiltered(QApplication::clipboard()->text());
    EXPECT_EQ(panel.Edt_AuthCode->text(), QStringLiteral("AB12CD9"));

    // The four-letter code is refused with the first message. Only the full code takes the
    // empty-list reply, which gives the second message.
    panel.Edt_AuthCode->setText(QStringLiteral("AB12"));
    panel.Img_LogisAllSearchClick();
    panel.Edt_AuthCode->setText(QStringLiteral("AB12CD9"));
    replies << QStringLiteral(R"({"head":{"resultCode":"0000","resultMsg":"OK"},"body":{"shop_list":[]}})");
    panel.Img_LogisAllSearchClick();
    EXPECT_EQ(messages, (QStringList{QStringLiteral("인증코드를 다시 확인해 주세요."),
                                     QStringLiteral("연동 가능한 가게정보가 없습니다.\r\n해당 배달 대행사로 문의해 주세요.")}));

    const QString shop = QStringLiteral(R"({"auth_code":"%1","patsto_nm":"%2","tel_no":"","bas_addr":"","detl_addr":"","biz_reg_no":""})");
    // The shop template fills auth_code and patsto_nm.
    replies << QStringLiteral(R"({"head":{"resultCode":"0000","resultMsg":"OK"},"body":{"shop_list":[%1,%2]}})")
                   .arg(shop.arg(QStringLiteral("S1"), QStringLiteral("가")), shop.arg(QStringLiteral("S2"), QStringLiteral("나")));
    panel.Img_LogisAllSearchClick();
    EXPECT_EQ(panel.grdShopList->rowCount(), 2);
    // Step 2 with a found list raises the parent by 100, to 403; going back restores 303.
    EXPECT_EQ(parent.height(), 403);
    panel.Img_BackwardClick();
    EXPECT_EQ(panel.Step(), 1);
    EXPECT_EQ(parent.height(), 303);
    replies << QStringLiteral(R"({"head":{"resultCode":"0000","resultMsg":"OK"},"body":{"shop_list":[%1]}})")
                   .arg(shop.arg(QStringLiteral("S9"), QStringLiteral("다")));
    // A new search replaces the old rows, and the only shop found becomes the chosen code.
    panel.Img_LogisAllSearchClick();
    ASSERT_EQ(panel.grdShopList->rowCount(), 1);
    EXPECT_EQ(panel.grdShopList->item(0, 1)->text(), QStringLiteral("다"));
    EXPECT_EQ(agent->AuthCode, QStringLiteral("S9"));
}

// The agency choice ----------------------------------------------------------------------------

TEST_F(DeliveryAgencyScreens, AgencyChoiceWarnsOfAnOutageAndReturnsThePosition)
{
    // Two linked agencies, both on channel 01.
    FAgents = {TDeliveryAgent{QStringLiteral("30001"), QStringLiteral("바로고"), QStringLiteral("01"), QString()},
               TDeliveryAgent{QStringLiteral("30002"), QStringLiteral("부릉"), QStringLiteral("01"), QString()}};
    // Type 1 hides direct delivery.
    TfrmSelectDeliveryMulti dialog(&FOwner, 1);
    dialog.FPostRequest = FRequests.fnPost();
    // The dialog's one status request is refused with 9999, which the dialog shows as an outage of
    // both agencies.
    FRequests.FReplies << QStringLiteral(R"({"head":{"resultCode":"9999","resultMsg":"ERR"}})");
    EXPECT_TRUE(dialog.btnDirect->isHidden());
    EXPECT_EQ(dialog.btnAgent2->text(), QStringLiteral("부릉"));
    EXPECT_EQ(fnMissingPictures(&dialog), QStringList());
    // Once the outage text is up and the dialog runs modal, the second agency is pressed.
    prWhen([&] { return !dialog.lblDelvOprStat->text().isEmpty() && QApplication::activeModalWidget() == &dialog; }, [&] {
        fnSaveScreenshot(&dialog, QStringLiteral("select_delivery_multi_outage"));
        dialog.btnAgent2->click();
    });
    EXPECT_EQ(dialog.exec(), mrOk);
    // The position returned is 2, the second button.
    EXPECT_EQ(dialog.DeliveryMethod(), 2);
    EXPECT_EQ(dialog.lblDelvOprStat->text(), QStringLiteral("바로고, 부릉\r\n장애로 호출이 불가능합니다."));
    // One request: the status one.
    EXPECT_EQ(FRequests.FBodies.size(), 1);

    // Type 0 offers direct delivery and asks nothing.
    TfrmSelectDeliveryMulti settings(&FOwner, 0);
    settings.FPostRequest = FRequests.fnPost();
    // Type 0 shows the direct-delivery button.
    EXPECT_FALSE(settings.btnDirect->isHidden());
    prWhen([&] { return settings.isVisible(); }, [&] { settings.btnDirect->click(); });
    EXPECT_EQ(settings.exec(), mrOk);
    EXPECT_EQ(settings.DeliveryMethod(), 0);
    // Still one request, since type 0 asked nothing.
    EXPECT_EQ(FRequests.FBodies.size(), 1);
}

// The rider call -------------------------------------------------------------------------------

class RiderCallDialog : public DeliveryAgencyScreens
{
protected:
    void SetUp() override
    {
        DeliveryAgencyScreens::SetUp();
        // Three linked agencies. The one on channel 02 is left out of the call labels, so label 0
        // is 30001 and label 1 is 30003.
        FAgents = {TDeliveryAgent{QStringLiteral("30001"), QStringLiteral("바로고"), QStringLiteral("01"), QString()},
                   TDeliveryAgent{QStringLiteral("30002"), QStringLiteral("로봇"), QStringLiteral("02"), QString()},
                   TDeliveryAgent{QStringLiteral("30003"), QStringLiteral("부릉"), QStringLiteral("01"), QString()}};
        // The order keys the times request carries.
        FOrder.FPatstoNo = QStringLiteral("P0001");
        FOrder.FOrdNo = QStringLiteral("O0001");
        FOrder.FOrdDt = QStringLiteral("20261214");
        FDialog = std::make_unique<TfrmSelectDeliveryMultiManual>(&FOwner);
        FDialog->FPostRequest = FRequests.fnPost();
        FDialog->SetOrder(FOrder);
    }

    // A times reply: run_yn 1 and a slash-separated pick_list, one button per value.
    static QString fnTimes(const QString& list)
    {
        return QStringLiteral(R"({"head":{"resultCode":"0000","resultMsg":"OK"},"body":{"run_yn":"1","pick_list":"%1"}})").arg(list);
    }

    // True once the expected number of requests went out, every scripted reply was used and no
    // modal popup remains.
    bool fnAnswered(qsizetype requests)
    {
        return fnWaitUntil([&] { return FRequests.FBodies.size() == requests && FRequests.FReplies.isEmpty(); }) &&
               fnWaitUntil([] { return QApplication::activeModalWidget() == nullptr; });
    }

    // Ids are 1-based: id 3 is btnDeliveryTime[2].
    int32_t fnPressed() const { return FDialog->FTimeGroup->checkedId(); }

    TOrder FOrder;
    std::unique_ptr<TfrmSelectDeliveryMultiManual> FDialog;
};

TEST_F(RiderCallDialog, TimesFollowTheAgencyAndThePressedButtonIsKept)
{
    // Showing the dialog asks the times for the first agency.
    FRequests.FReplies << fnTimes(QStringLiteral("10/20/30"));
    FDialog->show();
    ASSERT_TRUE(fnAnswered(1));
    EXPECT_EQ(FDialog->Lb_Agent[0]->text(), QStringLiteral("바로고"));
    EXPECT_EQ(FDialog->Lb_Agent[1]->text(), QStringLiteral("부릉"));
    EXPECT_EQ(FDialog->Lb_AgentCd[1]->text(), QStringLiteral("(30003)"));
    EXPECT_EQ(FRequests.FBodies[0].value(QStringLiteral("delv_agnt_cd")).toString(), QStringLiteral("30001"));
    EXPECT_EQ(FRequests.FBodies[0].value(QStringLiteral("ord_no")).toString(), QStringLiteral("O0001"));
    EXPECT_EQ(FDialog->btnDeliveryTime[2]->text(), QStringLiteral("30분"));
    EXPECT_TRUE(FDialog->btnCall->isEnabled());
    // The first time is pressed by default.
    EXPECT_EQ(fnPressed(), 1);
    EXPECT_TRUE(fnSaveScreenshot(FDialog.get(), QStringLiteral("select_delivery_multi_manual_times")));
    EXPECT_EQ(fnMissingPictures(FDialog.get()), QStringList());

    // The third time is pressed, then the dialog switches to 30003, whose list has two values. The
    // third button is disabled and the press falls back to 1.
    FDialog->btnDeliveryTime[2]->click();
    FRequests.FReplies << fnTimes(QStringLiteral("15/25"));
    FDialog->Img_AgentMouseDown(2);
    ASSERT_TRUE(fnAnswered(2));
    EXPECT_EQ(FDialog->AgentCd(), QStringLiteral("30003"));
    EXPECT_EQ(fnPressed(), 1);
    EXPECT_FALSE(FDialog->btnDeliveryTime[2]->isEnabled());
    FRequests.FReplies << fnTimes(QStringLiteral("10/20/30/40"));
    // Back on 30001 with four times, the third button exists again and the earlier press, id 3,
    // returns.
    FDialog->Img_AgentMouseDown(1);
    ASSERT_TRUE(fnAnswered(3));
    EXPECT_EQ(fnPressed(), 3);

    // The call returns method 1, the agency and the pressed time's value, 30.
    FDialog->btnCall->click();
    EXPECT_EQ(FDialog->result(), mrOk);
    EXPECT_EQ(FDialog->DeliveryMethod(), 1);
    EXPECT_EQ(FDialog->AgentCd(), QStringLiteral("30001"));
    EXPECT_EQ(FDialog->SelectTime(), QStringLiteral("30"));
}

// The call button's caption is set bold, as the direct-delivery picture's
// caption below it is drawn.
TEST_F(RiderCallDialog, TheCallCaptionHasTheDirectDeliveryCaptionsWeight)
{
    FRequests.FReplies << fnTimes(QStringLiteral("10/20/30"));
    FDialog->show();
    ASSERT_TRUE(fnAnswered(1));
    EXPECT_EQ(FDialog->btnCall->text(), QStringLiteral("기사 호출"));
    EXPECT_GE(FDialog->btnCall->font().weight(), QFont::Bold);
    EXPECT_EQ(FDialog->btnCall->font().pixelSize(), 20);
}

// The list changes while the dialog shows: each image keeps its agency, and
// an agency no longer linked is asked nothing.
TEST_F(RiderCallDialog, AListChangedMidDialogNeverSwapsTheAgency)
{
    FRequests.FReplies << fnTimes(QStringLiteral("10"));
    FDialog->show();
    ASSERT_TRUE(fnAnswered(1));
    // In the swapped order, image 1 keeps the agency it was built for, so its press asks for 30001
    // and not the new first entry.
    FAgents = {FAgents[2], FAgents[0]};
    FRequests.FReplies << fnTimes(QStringLiteral("10"));
    FDialog->Img_AgentMouseDown(1);
    ASSERT_TRUE(fnAnswered(2));
    EXPECT_EQ(FRequests.FBodies[1].value(QStringLiteral("delv_agnt_cd")).toString(), QStringLiteral("30001"));
    EXPECT_EQ(FDialog->AgentCd(), QStringLiteral("30001"));

    // FAgents[0] is now 30003, so 30001 is no longer linked. Its press asks nothing, clears the
    // agency and disables the call.
    FAgents = {FAgents[0]};
    FDialog->Img_AgentMouseDown(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(FRequests.FBodies.size(), 2);
    EXPECT_TRUE(FDialog->AgentCd().isEmpty());
    EXPECT_FALSE(FDialog->btnCall->isEnabled());
}

TEST_F(RiderCallDialog, NoRiderShowsTheNoticeAndDirectDeliveryClears)
{
    // Code 9971 for the times question hides the time panel and shows the notice title.
    FRequests.FReplies << QStringLiteral(R"({"head":{"resultCode":"9971","resultMsg":"장애"},"body":{}})");
    FDialog->show();
    ASSERT_TRUE(fnAnswered(1));
    EXPECT_TRUE(FDialog->Pan_DeliveryTime->isHidden());
    EXPECT_EQ(FDialog->lblNotiMsgTitle->text(), QStringLiteral("선택된 배달대행사 장애로 호출이 불가능합니다."));
    EXPECT_TRUE(fnSaveScreenshot(FDialog.get(), QStringLiteral("select_delivery_multi_manual_notice")));
    // Direct delivery ends the dialog with method 0 and no agency.
    prMouseClick(FDialog->img_Direct);
    EXPECT_EQ(FDialog->result(), mrOk);
    EXPECT_EQ(FDialog->DeliveryMethod(), 0);
    EXPECT_TRUE(FDialog->AgentCd().isEmpty());
}

// The robot trays ------------------------------------------------------------------------------

TEST_F(DeliveryAgencyScreens, TraysBySettingAndTheWayBack)
{
    // gRobotTrayCount is global, so its value is saved here and put back at the end.
    const int32_t saved = gRobotTrayCount.load();
    // With a setting of 8, every tray button is enabled and tray 1 starts on.
    gRobotTrayCount = 8;
    {
        TfrmSelectRobotTray dialog(&FOwner);
        for (TImage* tray : dialog.Img_TrayCount)
            EXPECT_TRUE(tray->isEnabled());
        EXPECT_EQ(dialog.Img_TrayCount[0]->ResName(), QStringLiteral("IMG_ROBOT_TRAY_COUNT1_ON"));
        // Choosing 3 moves the on picture from tray 1 to tray 3.
        dialog.prChooseTray(3);
        EXPECT_EQ(dialog.TrayCnt(), 3);
        EXPECT_EQ(dialog.Img_TrayCount[2]->ResName(), QStringLiteral("IMG_ROBOT_TRAY_COUNT3_ON"));
        EXPECT_EQ(dialog.Img_TrayCount[0]->ResName(), QStringLiteral("IMG_ROBOT_TRAY_COUNT1_OFF"));
        EXPECT_EQ(fnMissingPictures(&dialog), QStringList());
        prWhen([&] { return dialog.isVisible(); }, [&] {
            fnSaveScreenshot(&dialog, QStringLiteral("select_robot_tray"));
            // Previous is the way back and ends the dialog with mrAbort.
            prMouseClick(dialog.Img_Previous);
        });
        EXPECT_EQ(dialog.exec(), mrAbort);
    }
    // With 0, no tray can be chosen and the count stays 1; the close button gives mrCancel.
    gRobotTrayCount = 0;
    {
        TfrmSelectRobotTray dialog(&FOwner);
        for (TImage* tray : dialog.Img_TrayCount)
            EXPECT_FALSE(tray->isEnabled());
        EXPECT_EQ(dialog.TrayCnt(), 1);
        prWhen([&] { return dialog.isVisible(); }, [&] { prMouseClick(dialog.Img_X_Close); });
        EXPECT_EQ(dialog.exec(), mrCancel);
    }
    gRobotTrayCount = saved;
}

} // namespace
