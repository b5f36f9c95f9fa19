/*
 * These tests drive the meal-ticket scan validation path through the MealTicketRoadTest fixture,
 * against a simulated service, its ticket book and the local SQLite database. Parameterised tables
 * cover three things: the usable-hours check, the state, type, message and ticket of each scan
 * result, and how the scan thread handles anything a scan throws. In each outcome row, an arrange
 * lambda first changes the fixture: simulator replies, the book, global modes or a local row. Only
 * then does fnScan post the text and yield its result. The record tests then read back the rows
 * left in the database and the request bodies the simulator captured, while the shop-meal tests
 * load one reference order and scan its code.
 */
#include <atomic>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>

#include <gtest/gtest.h>

#include <QFile>
#include <QTime>

#include "Agent/MealTicket/uSQLiteRows.h"
#include "MealTicketRoadSupport.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

// Every outcome and record test scans this one ticket number: fnTicketQr builds its QR text, and
// results that carry a ticket are checked to carry this number.
const QString cTicket = QStringLiteral("Q25F14A7K2M0001");

// Usable hours ---------------------------------------------------------------------------

struct THoursCase
{
    // Serves both as the printed row and as the generated test name, so it must stay unique within
    // the table and be usable as a gtest name.
    const char* FName;
    const char* FStart;
    const char* FEnd;
    QTime FNow;
    int FExpected;  // 1 usable, 0 too early, -1 too late
};

// Lets gtest print a failing row by its name instead of dumping the struct's raw bytes.
void PrintTo(const THoursCase& row, std::ostream* out)
{
    *out << row.FName;
}

class UsableHoursTest : public ::testing::TestWithParam<THoursCase>
{
};

// The checked window stretches thirty minutes past each end: with 11:00 to 14:00, the result is 1
// from 10:30:00 through 14:30:00, 0 at 10:29:59 and -1 at 14:30:01. An end not after the start,
// blank hours or unreadable hours all give 1.
TEST_P(UsableHoursTest, WindowReachesHalfAnHourBeyondBothEnds)
{
    const THoursCase& row = GetParam();
    EXPECT_EQ(fnMealTicketHoursCheck(QLatin1String(row.FStart), QLatin1String(row.FEnd), row.FNow), row.FExpected);
}

// The lambda names each instance after the row's FName, so a failure reads as, for example,
// Limits/UsableHoursTest.NoHours.
INSTANTIATE_TEST_SUITE_P(
    Limits, UsableHoursTest,
    ::testing::Values(THoursCase{"SecondBeforeTheWindow", "11:00:00", "14:00:00", QTime(10, 29, 59), 0},
                      THoursCase{"FirstSecondOfTheWindow", "11:00:00", "14:00:00", QTime(10, 30, 0), 1},
                      THoursCase{"LastSecondOfTheWindow", "11:00:00", "14:00:00", QTime(14, 30, 0), 1},
                      THoursCase{"SecondAfterTheWindow", "11:00:00", "14:00:00", QTime(14, 30, 1), -1},
                      // End not after start: no window applies.
                      THoursCase{"OverMidnightLate", "23:00:00", "01:00:00", QTime(22, 0, 0), 1},
                      THoursCase{"OverMidnightEarly", "23:00:00", "01:00:00", QTime(2, 0, 0), 1},
                      // The half hour before 00:10 lies in the day before, not at 23:40.
                      THoursCase{"StartJustAfterMidnight", "00:10:00", "02:00:00", QTime(0, 0, 0), 1},
                      THoursCase{"StartJustAfterMidnightLate", "00:10:00", "02:00:00", QTime(2, 30, 1), -1},
                      THoursCase{"NoHours", "", "", QTime(3, 0, 0), 1},
                      THoursCase{"UnreadableHours", "11시", "14:00:00", QTime(3, 0, 0), 1}),
    [](const ::testing::TestParamInfo<THoursCase>& info) { return std::string(info.param.FName); });

// Outcomes -------------------------------------------------------------------------------

struct TOutcomeCase
{
    const char* FName;
    // Arranges the case; gives the text to scan.
    std::function<QString(MealTicketRoadTest&)> FArrange;
    // Expected ScannerState of the single result posted for the scan.
    TScannerState FState;
    TScanDataType FType;
    // Expected ScanMsg. It is empty except where the refusal carries a text, such as the menu,
    // hours and zero-leftover refusals.
    QString FMessage;
    // Whether the result must carry a TMealTicket; when it does, the test also checks its number
    // against cTicket.
    bool FTicket;
};

void PrintTo(const TOutcomeCase& row, std::ostream* out)
{
    *out << row.FName;
}

// Each row runs on a fresh fixture, so whatever one arrange lambda changes does not leak into the
// next row through the fixture's members.
class ScanOutcomeTest : public MealTicketRoadTest, public ::testing::WithParamInterface<TOutcomeCase>
{
};

TEST_P(ScanOutcomeTest, PostsOneResult)
{
    const TOutcomeCase& row = GetParam();
    // The arrange step must run before fnScan, because it sets up the state the scan then sees and
    // returns the text to scan.
    const QString text = row.FArrange(*this);
    const TScanResult result = fnScan(text);
    // On failure the fixture's log is printed, which shows which branch the scan took.
    EXPECT_EQ(result.ScannerState, row.FState) << fnLog().toStdString();
    EXPECT_EQ(result.ScanDataType, row.FType);
    EXPECT_EQ(result.ScanMsg, row.FMessage);
    EXPECT_EQ(result.MealTicket != nullptr, row.FTicket);
    // Every row, including codes that are not tickets at all, is expected to report scanner id 7.
    EXPECT_EQ(result.ScannerID, 7);
    if (result.MealTicket) {
        EXPECT_EQ(result.MealTicket->MealTcktNo(), cTicket);
    }
}

// A row of the local database for the ticket, as a download leaves it.
void prStoreDownloaded(const QString& menuId, const QString& validUntil)
{
    // Builds a local row the way a download would leave it, with the store, the ticket number and
    // the given menu and validity day. SetMealTicketList then holds it keyed by cTicket, so the
    // scan finds it by number.
    TMealTicket ticket;
    ticket.SetBizRegNo(QStringLiteral("12345678900000"));
    ticket.SetPatstoNo(QStringLiteral("P0001"));
    ticket.SetMealTcktNo(cTicket);
    ticket.SetMenuId(menuId);
    ticket.SetMealTcktUseVldTerm(validUntil);
    SetMealTicketList({{cTicket, ticket}});
}

// Rows whose service is unreachable or refuses still carry the ticket, while key-code, mode and
// menu mismatches give ssError with no ticket.
INSTANTIATE_TEST_SUITE_P(
    Paths, ScanOutcomeTest,
    ::testing::Values(
        TOutcomeCase{"CertifiedByTheService", [](MealTicketRoadTest& test) { return test.fnTicketQr(cTicket); },
                     ssSuccess, sdMealTicket, QString(), true},
        TOutcomeCase{"UsedAtTheService", [](MealTicketRoadTest& test) { return test.fnTicketQr(cTicket, true); },
                     ssFailure, sdMealTicket, QString(), true},
        TOutcomeCase{"UnknownToTheService",
                     [](MealTicketRoadTest& test) {
                         // The QR must be built before the book is cleared, so the code is well
                         // formed but the service no longer knows the ticket.
                         const QString text = test.fnTicketQr(cTicket);
                         test.fnBook().prClear();
                         return text;
                     },
                     ssFailure, sdMealTicket, QString(), true},
        TOutcomeCase{"ServiceDownAcceptedOffline",
                     [](MealTicketRoadTest& test) {
                         // A standing reset reply on the certification path acts as a down
                         // service. An ordinary ticket is then still accepted offline.
                         test.FLink.FSimulator.prSetStanding(MealTicketRoadTest::cCertificationPath,
                                                            TSimReply::fnReset());
                         return test.fnTicketQr(cTicket);
                     },
                     ssSuccess, sdMealTicket, QString(), true},
        TOutcomeCase{"AnswerWithoutTheTicket",
                     [](MealTicketRoadTest& test) {
                         // A one-off scripted reply whose head reports success but whose response
                         // list is empty: the scan must fail rather than treat the head alone as a
                         // certification.
                         test.FLink.FSimulator.prScript(
                             MealTicketRoadTest::cCertificationPath,
                             TSimReply::fnRaw(R"({"head":{"result":"SUCCESS","resultCode":"0000","resultMsg":""},)"
                                              R"("body":{"response_list":[]}})"));
                         return test.fnTicketQr(cTicket);
                     },
                     ssFailure, sdMealTicket, QString(), true},
        TOutcomeCase{"MenuOfAnotherDevice",
                     [](MealTicketRoadTest& test) {
                         // The menu is bound to another device's uuid and given a one-second
                         // window, and the device check refuses first with its own message.
                         test.prSetMenu(QStringLiteral("QXV999999999"), QStringLiteral("00:00:00"),
                                        QStringLiteral("00:00:01"));
                         return test.fnTicketQr(cTicket);
                     },
                     ssFailure, sdMealTicket, QStringLiteral("POS 이용제한"), true},
        TOutcomeCase{"MenuOfThisDevice",
                     [](MealTicketRoadTest& test) {
                         // The menu is bound to this device's uuid with no hours set, so neither
                         // check refuses.
                         test.prSetMenu(MealTicketRoadTest::cDeviceUuid, QString(), QString());
                         return test.fnTicketQr(cTicket);
                     },
                     ssSuccess, sdMealTicket, QString(), true},
        TOutcomeCase{"OutsideTheUsableHours",
                     [](MealTicketRoadTest& test) {
                         // An 08:00 to 09:00 window, even with its half-hour margin, ends long
                         // before the fixture's scan time of noon, so the hours check refuses with
                         // its message.
                         test.prSetMenu(QString(), QStringLiteral("08:00:00"), QStringLiteral("09:00:00"));
                         return test.fnTicketQr(cTicket);
                     },
                     ssFailure, sdMealTicket, QStringLiteral("이용시간 제한"), true},
        TOutcomeCase{"ExpiredAtHome",
                     [](MealTicketRoadTest& test) {
                         // The stored validity day is the day before the scan, which is refused.
                         // The next row stores the scan's own day, which passes, so the validity
                         // day is inclusive.
                         prStoreDownloaded(QStringLiteral("M01"), QStringLiteral("20250613"));
                         return test.fnTicketQr(cTicket);
                     },
                     ssFailure, sdMealTicket, QString(), true},
        TOutcomeCase{"ValidThroughToday",
                     [](MealTicketRoadTest& test) {
                         prStoreDownloaded(QStringLiteral("M01"), QStringLiteral("20250614"));
                         return test.fnTicketQr(cTicket);
                     },
                     ssSuccess, sdMealTicket, QString(), true},
        TOutcomeCase{"AnotherMenuAtHome",
                     [](MealTicketRoadTest& test) {
                         // A local row for the same ticket under a different menu makes the scan
                         // an error without a ticket, not a refusal.
                         prStoreDownloaded(QStringLiteral("M02"), QString());
                         return test.fnTicketQr(cTicket);
                     },
                     ssError, sdMealTicket, QString(), false},
        TOutcomeCase{"WrongKeyCode",
                     [](MealTicketRoadTest& test) {
                         // Parses the genuine QR, reads its one-digit key_code and writes (digit +
                         // 1) % 10, so the code always differs: 3 becomes 4 and 9 becomes 0. It is
                         // then re-serialised compactly.
                         QJsonObject code = QJsonDocument::fromJson(test.fnTicketQr(cTicket).toUtf8()).object();
                         const int digit = code.value(QStringLiteral("key_code")).toString().toInt();
                         code.insert(QStringLiteral("key_code"), QString::number((digit + 1) % 10));
                         return QString::fromUtf8(QJsonDocument(code).toJson(QJsonDocument::Compact));
                     },
                     ssError, sdMealTicket, QString(), false},
        TOutcomeCase{"NotOurCode", [](MealTicketRoadTest&) { return QStringLiteral("hello"); }, ssError, sdNone,
                     QString(), false},
        TOutcomeCase{"MealTicketInZeroLeftoverMode",
                     [](MealTicketRoadTest& test) {
                         // In zero-leftover mode an ordinary ticket code is not taken as a ticket
                         // at all: the result is ssError with data type sdNone.
                         gGlobalList->SetMealTicketScanMode(mtsESG);
                         return test.fnTicketQr(cTicket);
                     },
                     ssError, sdNone, QString(), false},
        TOutcomeCase{"ShopSellsNoTickets",
                     [](MealTicketRoadTest& test) {
                         // With ticket sales off for the shop, the same code also ends as ssError
                         // with sdNone.
                         gMealTicketSellYN = false;
                         return test.fnTicketQr(cTicket);
                     },
                     ssError, sdNone, QString(), false},
        TOutcomeCase{"ZeroLeftoverRecorded",
                     [](MealTicketRoadTest& test) {
                         gGlobalList->SetMealTicketScanMode(mtsESG);
                         // The third argument makes fnTicketQr emit the zero-leftover form, which
                         // the zero-leftover mode records as sdESG.
                         return test.fnTicketQr(cTicket, false, "esg_qr");
                     },
                     ssSuccess, sdESG, QString(), true},
        TOutcomeCase{"ZeroLeftoverRefusedWithTheServicesText",
                     [](MealTicketRoadTest& test) {
                         gGlobalList->SetMealTicketScanMode(mtsESG);
                         const QString text = test.fnTicketQr(cTicket, false, "esg_qr");
                         // With the book cleared, the service refuses the zero-leftover scan, and
                         // its refusal text reaches ScanMsg unchanged.
                         test.fnBook().prClear();
                         return text;
                     },
                     ssFailure, sdESG, QStringLiteral("등록되지 않은 식권입니다."), false},
        TOutcomeCase{"ZeroLeftoverNeverOffline",
                     [](MealTicketRoadTest& test) {
                         gGlobalList->SetMealTicketScanMode(mtsESG);
                         // A reset on the zero-leftover path gives ssError: unlike ticket
                         // certification, this path has no offline acceptance.
                         test.FLink.FSimulator.prSetStanding(QStringLiteral("/api/cftra/requestCafeteriaEsgQrScan"),
                                                            TSimReply::fnReset());
                         return test.fnTicketQr(cTicket, false, "esg_qr");
                     },
                     ssError, sdESG, QString(), false}),
    [](const ::testing::TestParamInfo<TOutcomeCase>& info) { return std::string(info.param.FName); });

// What a scan leaves behind ---------------------------------------------------------------

using ScanRecordTest = MealTicketRoadTest;

// After one certified use, the local row, the request body and the book's certification count must
// all agree.
TEST_F(ScanRecordTest, CertifiedUseIsStoredAsReported)
{
    ASSERT_EQ(fnScan(fnTicketQr(cTicket)).ScannerState, ssSuccess);
    // SQLite's || joins use, scan-data and processed flags into one string, so "101" means used,
    // no pending scan data, and already processed.
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT use_yn || scandata_yn || proc_yn || ' ' || use_dt || ' ' || use_tm "
                                      "FROM tbl_meal_ticket_info")),
              QStringLiteral("101 2025-06-14 12:00:00"));
    const QList<TSimRequest> requests = FLink.FSimulator.fnRequests(cCertificationPath);
    ASSERT_EQ(requests.size(), 1);
    // The certification body is read at dataBody.ticket_list[0]; the ASSERT above guarantees there
    // is exactly one request to read.
    const QJsonObject element = requests.first()
                                    .FJson.object()
                                    .value(QStringLiteral("dataBody"))
                                    .toObject()
                                    .value(QStringLiteral("ticket_list"))
                                    .toArray()
                                    .first()
                                    .toObject();
    EXPECT_EQ(element.value(QStringLiteral("qr_dttm")).toString(), QStringLiteral("20250614120000"));
    EXPECT_EQ(element.value(QStringLiteral("menu_amt")).toString(), QStringLiteral("6500"));
    EXPECT_EQ(element.value(QStringLiteral("device_uuid")).toString(), cDeviceUuid);
    EXPECT_EQ(fnBookTicket(cTicket).value(QStringLiteral("certifications")).toInt(), 1);
}

TEST_F(ScanRecordTest, OfflineUseWaitsForTheSyncThread)
{
    // The service is down, so the use is kept locally as "110": used, with scan data, but not yet
    // processed. The book never saw a certification.
    FLink.FSimulator.prSetStanding(cCertificationPath, TSimReply::fnReset());
    ASSERT_EQ(fnScan(fnTicketQr(cTicket)).ScannerState, ssSuccess);
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT use_yn || scandata_yn || proc_yn FROM tbl_meal_ticket_info")),
              QStringLiteral("110"));
    EXPECT_EQ(fnBookTicket(cTicket).value(QStringLiteral("certifications")).toInt(), 0);
}

// The second scan of the same text is refused from the local row alone: no second certification
// request, an empty ScanMsg, and only a log line naming the ticket.
TEST_F(ScanRecordTest, SecondScanIsRefusedBeforeAnyRequest)
{
    const QString text = fnTicketQr(cTicket);
    ASSERT_EQ(fnScan(text).ScannerState, ssSuccess);
    const TScanResult second = fnScan(text);
    EXPECT_EQ(second.ScannerState, ssFailure);
    EXPECT_TRUE(second.ScanMsg.isEmpty());
    EXPECT_EQ(FLink.FSimulator.fnRequests(cCertificationPath).size(), 1);
    EXPECT_TRUE(fnLog().contains(QStringLiteral("(%1) 이미 사용된 식권입니다.").arg(cTicket)));
}

// Scanning the same zero-leftover code twice leaves one local row, yet the service counts both
// scans.
TEST_F(ScanRecordTest, ZeroLeftoverScannedTwiceKeepsOneRow)
{
    gGlobalList->SetMealTicketScanMode(mtsESG);
    const QString text = fnTicketQr(cTicket, false, "esg_qr");
    ASSERT_EQ(fnScan(text).ScannerState, ssSuccess);
    ASSERT_EQ(fnScan(text).ScannerState, ssSuccess);
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT count(*) FROM tbl_meal_ticket_esg_scan_info")), QStringLiteral("1"));
    EXPECT_EQ(fnBookTicket(cTicket).value(QStringLiteral("esg_scans")).toInt(), 2);
}

// Another scanner records its offline use of the ticket between this scan's
// look-up and its write: this scan is refused and that use stays.
TEST_F(ScanRecordTest, UseByAnotherScannerInBetweenIsRefused)
{
    FLink.FSimulator.prSetStanding(cCertificationPath, TSimReply::fnReset());
    const QString text = fnTicketQr(cTicket);
    // The hooked look-up calls the real SelectMealTicket. On the first call only, it then inserts
    // a used row as another scanner would. It returns the original answer, so the scan goes on
    // believing the ticket unused.
    TScanBarcodeProcessLink link = TScanBarcodeProcessLink::fnLocalDB({});
    // The counter lives in a shared_ptr, so every copy of the std::function the link may make
    // updates the same count.
    auto lookUps = std::make_shared<int>(0);
    link.FSelectMealTicketFunc = [lookUps](const TMealTicket& ticket, std::unique_ptr<TMealTicket>& found) {
        const bool lookedUp = SelectMealTicket(ticket, found);
        if (++*lookUps == 1) {
            TMealTicket other = ticket;
            other.SetUseYn(true);
            other.SetScanDataYn(true);
            other.SetUseTm(QStringLiteral("11:59:59"));
            EXPECT_TRUE(InsertMealTicket(other));
        }
        return lookedUp;
    };
    // The thread is rebuilt with the hooked link before scanning, so this scan's look-up runs
    // through the hook.
    fnThread(0, link);
    const TScanResult result = fnScan(text);
    EXPECT_EQ(result.ScannerState, ssFailure);
    EXPECT_TRUE(result.MealTicket);
    // A count of 1 with the other scanner's time 11:59:59 shows that this scan wrote no row of its
    // own and left that use untouched.
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT count(*) || ' ' || use_tm FROM tbl_meal_ticket_info")),
              QStringLiteral("1 11:59:59"));
}

// Two scanners on one ticket while the service is down: one use only.
TEST_F(ScanRecordTest, TwoScannersOfflineAcceptOneUse)
{
    FLink.FSimulator.prSetStanding(cCertificationPath, TSimReply::fnReset());
    const QString text = fnTicketQr(cTicket);
    // Both scanners' threads get the same code through fnPostRequest with the sink's handle, so
    // their results land in FSink.FResults in whichever order the threads finish.
    for (size_t scanner = 0; scanner < 2; ++scanner) {
        auto data = std::make_unique<TBarcodeScanData>();
        data->Barcode = text;
        ASSERT_TRUE(fnThread(scanner).fnPostRequest(FSink.fnHandle(), std::move(data)));
    }
    ASSERT_TRUE(fnWaitUntil([&] { return FSink.FResults.size() == 2; }, std::chrono::seconds(60)));
    // Successes are counted across both results, so the check does not depend on which scanner
    // won.
    const int successes = (FSink.FResults[0].ScannerState == ssSuccess ? 1 : 0)
                          + (FSink.FResults[1].ScannerState == ssSuccess ? 1 : 0);
    // Exactly one acceptance and one used row means the two offline writes did not both succeed.
    EXPECT_EQ(successes, 1) << fnLog().toStdString();
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT count(*) FROM tbl_meal_ticket_info WHERE use_yn = 1")),
              QStringLiteral("1"));
}

// Exceptions ---------------------------------------------------------------------------------

// Not a std::exception: what a library of other habits may throw.
struct TReaderFault
{
    // A plain struct with one field, thrown to show that exceptions outside std::exception are
    // caught as well.
    int FCode = 0;
};

struct TThrowCase
{
    const char* FName;
    std::function<void()> FThrow;
    // The class name and message as the log line gives them.
    const char* FLogged;
};

void PrintTo(const TThrowCase& row, std::ostream* out)
{
    *out << row.FName;
}

class ScanExceptionTest : public MealTicketRoadTest, public ::testing::WithParamInterface<TThrowCase>
{
};

// A scan that throws, whatever it throws, ends with one error result, and
// the thread takes the next scan.
TEST_P(ScanExceptionTest, ScanEndsWithAnErrorResultAndTheThreadGoesOn)
{
    const TThrowCase& row = GetParam();
    const QString text = fnTicketQr(cTicket);
    TScanBarcodeProcessLink link = TScanBarcodeProcessLink::fnLocalDB({});
    auto lookUps = std::make_shared<int>(0);
    // The thrower is captured by value and fires on the first look-up only, so the second scan of
    // the same text runs normally.
    link.FSelectMealTicketFunc = [lookUps, thrower = row.FThrow](const TMealTicket& ticket,
                                                                std::unique_ptr<TMealTicket>& found) {
        if (++*lookUps == 1)
            thrower();
        return SelectMealTicket(ticket, found);
    };
    fnThread(0, link);
    const TScanResult thrown = fnScan(text);
    // A thrown scan still posts one result, with ssError, sdNone and no ticket.
    EXPECT_EQ(thrown.ScannerState, ssError);
    EXPECT_EQ(thrown.ScanDataType, sdNone);
    EXPECT_FALSE(thrown.MealTicket);
    EXPECT_TRUE(fnLog().contains(QStringLiteral("uScanBarcodeProcessThread.Execute | ") + QString::fromUtf8(row.FLogged)))
        << fnLog().toStdString();

    // The follow-up scan succeeds, and the sink holds two results in total, so the thread survived
    // the exception and posted nothing extra.
    EXPECT_EQ(fnScan(text).ScannerState, ssSuccess) << fnLog().toStdString();
    EXPECT_EQ(FSink.FResults.size(), 2U);
}

// What leaves a turn of the loop ends the thread, with its log line.
TEST_P(ScanExceptionTest, TurnThatThrowsEndsTheLoop)
{
    const TThrowCase& row = GetParam();
    // A turn that throws is expected to make fnRunScanLoopTurn return false and to log the
    // end-of-thread line. An empty turn afterwards is expected to return true.
    EXPECT_FALSE(fnRunScanLoopTurn(row.FThrow));
    EXPECT_TRUE(fnLog().contains(QStringLiteral("uScanBarcodeProcessThread.Execute | 스캔 검증 쓰레드가 예외로 끝납니다. ")
                                 + QString::fromUtf8(row.FLogged)))
        << fnLog().toStdString();
    EXPECT_TRUE(fnRunScanLoopTurn([] {}));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ScanExceptionTest,
    ::testing::Values(
        TThrowCase{"StdException", [] { throw std::runtime_error("database went away"); },
                   "std::runtime_error, database went away"},
        TThrowCase{"OtherClass", [] { throw TReaderFault{3}; }, "(anonymous namespace)::TReaderFault, "},
        TThrowCase{"Number", [] { throw 5; }, "int, "}),
    [](const ::testing::TestParamInfo<TThrowCase>& info) { return std::string(info.param.FName); });

// Shop-meal orders ---------------------------------------------------------------------------

class ShopMealScanTest : public MealTicketRoadTest
{
public:
    // The base setup runs first, then the shop-meal store flag and application mode are switched
    // on. Only the reference order R000000005 is copied into the simulator's book, renumbered to
    // cOrder and redated.
    void SetUp() override
    {
        MealTicketRoadTest::SetUp();
        gShopMealSpclStoYN = true;
        gApplicationMode = amPCAPlusMTC;
        QFile file(QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures/reference-orders.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (const QJsonValue& order : QJsonDocument::fromJson(file.readAll()).array()) {
            QJsonObject copy = order.toObject();
            QJsonObject baseInfo = copy.value(QStringLiteral("baseInfo")).toObject();
            // Every other reference order is skipped, so the book holds exactly one order.
            if (baseInfo.value(QStringLiteral("ord_no")).toString() != QLatin1String("R000000005"))
                continue;
            baseInfo.insert(QStringLiteral("ord_no"), cOrder);
            baseInfo.insert(QStringLiteral("ord_dt"), QStringLiteral("20250614"));
            copy.insert(QStringLiteral("baseInfo"), baseInfo);
            QString error;
            // A rejected order fails the setup with the simulator's error text.
            ASSERT_TRUE(FLink.FSimulator.fnOrderBook().fnAddOrder(copy, error)) << error.toStdString();
        }
        // The completion callback captures the shared counter by value, so it can count
        // completions from the scan thread while the fixture reads them. It always reports
        // success.
        TScanBarcodeProcessLink link = TScanBarcodeProcessLink::fnLocalDB([finished = FFinished](const TOrder&) {
            ++*finished;
            return true;
        });
        fnThread(0, link);
    }

    void TearDown() override
    {
        // The store flag is cleared before the base teardown, so later tests start with shop meals
        // off.
        gShopMealSpclStoYN = false;
        MealTicketRoadTest::TearDown();
    }

    static inline const QString cOrder = QStringLiteral("2506140000001");
    static inline const QString cFinishPath = QStringLiteral("/o2o/shop/pu/requestDeliveryStatusNotice");
    // Counts completion callbacks; it is atomic because the scan thread increments it while the
    // test thread reads it.
    std::shared_ptr<std::atomic<int>> FFinished = std::make_shared<std::atomic<int>>(0);
};

TEST_F(ShopMealScanTest, ServedOrderIsFinishedOnce)
{
    // The shop-meal code is a JSON object holding the store number and the order number.
    const QString text = QStringLiteral(R"({"patsto_no":"P0001","ord_no":"%1"})").arg(cOrder);
    const TScanResult first = fnScan(text);
    EXPECT_EQ(first.ScannerState, ssSuccess) << fnLog().toStdString();
    EXPECT_EQ(first.ScanDataType, sdShopMeal);
    EXPECT_FALSE(first.MealTicket);
    const std::optional<QJsonObject> order = FLink.FSimulator.fnOrderBook().fnOrder(cOrder);
    ASSERT_TRUE(order.has_value());
    // Serving the order moves its progress status to "40" in the simulator's book.
    EXPECT_EQ(order->value(QStringLiteral("baseInfo")).toObject().value(QStringLiteral("ord_prog_stat_cd")).toString(),
              QStringLiteral("40"));
    EXPECT_EQ(*FFinished, 1);
    // The main window is told to refresh all orders once the order is finished.
    EXPECT_TRUE(FLink.FLink.FMainWindow.fnTakeMessages().contains(WM_REFRESHALLORDER));
    const QJsonObject request = FLink.FSimulator.fnRequests(cFinishPath).first().FJson.object();
    EXPECT_EQ(request.value(QStringLiteral("posOrderCode")).toString(), cOrder);
    EXPECT_EQ(request.value(QStringLiteral("resultTime")).toString(), QStringLiteral("2025-06-14 12:00:00"));

    // Already at "40": refused before any completion request.
    EXPECT_EQ(fnScan(text).ScannerState, ssFailure);
    // The second scan finds the order already at "40" and is refused, so the finish path still has
    // one request.
    EXPECT_EQ(FLink.FSimulator.fnRequests(cFinishPath).size(), 1);
}

TEST_F(ShopMealScanTest, UnknownOrderIsRefused)
{
    // An order number absent from the book is refused without any finish request and without
    // calling the completion callback.
    const TScanResult result = fnScan(QStringLiteral(R"({"patsto_no":"P0001","ord_no":"2506140000002"})"));
    EXPECT_EQ(result.ScannerState, ssFailure);
    EXPECT_TRUE(FLink.FSimulator.fnRequests(cFinishPath).isEmpty());
    EXPECT_EQ(*FFinished, 0);
}

}  // namespace
