/*
 * Checks the top-notice request against the simulator, one table row per outcome. Each row loads a
 * notice book through the simulator's control port and may script a fault on the top-notice path.
 * It then calls fnSelectTopNotice directly and compares the returned serial number and title. It
 * also checks the single request the simulator recorded and the log line the failure left, if any.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QDir>

#include "Agent/Common/uLog.h"
#include "Agent/Main/uOnManagementRules.h"
#include "tests/Server/SimulatorFixture.h"
#include "tools/simulator/uSimNoticeBook.h"

namespace {

// Notice book used by most rows: serial 12 with top_ntce_yn "1", so the Marked row expects 12, the
// title checked below and fnImportant() true.
const QByteArray cMarked
    = R"({"topNotice":{"ntce_ser_no":12,"ntce_ttle":"설 연휴 배달 안내","top_ntce_yn":"1"}})";

struct TNoticeCase {
    const char* FName;
    QByteArray FBook;
    std::optional<TSimReply> FFault;
    int32_t FSerNo; // 0: nothing shown
    // Text expected right after "uOnManagement.SelectTopNotice | " in the log; nullptr means the
    // log must not mention SelectTopNotice at all, as for FailureCode, which returns no notice yet
    // logs nothing.
    const char* FLogged;
};

// Lets gtest print a failing row by its name rather than as raw bytes.
void PrintTo(const TNoticeCase& row, std::ostream* out)
{
    *out << row.FName;
}

class OnManagementTopNotice : public ::testing::TestWithParam<TNoticeCase> { };

} // namespace

// The notice book set through the control port answers the request; each
// fault scripted for the path ends in its log line and no notice.
TEST_P(OnManagementTopNotice, TheServicesNoticeOrTheReasonItIsMissing)
{
    const TNoticeCase& row = GetParam();
    TSimulatorLink link;
    QString error;
    ASSERT_TRUE(link.fnStart(QString(), error)) << error.toStdString();
    // The book must be in place before any fault is scripted; only the status line of the control
    // reply is checked.
    ASSERT_TRUE(link.fnControl("POST", "/notices", row.FBook).startsWith("HTTP/1.1 200"));
    if (row.FFault)
        link.FSimulator.prScript(TSimNoticeBook::cTopNoticePath, *row.FFault);

    const std::optional<TTopNotice> notice = fnSelectTopNotice();

    // A missing notice is compared as 0, the same convention FSerNo uses for rows that show
    // nothing.
    EXPECT_EQ(notice ? notice->FSerNo : 0, row.FSerNo);
    if (notice) {
        EXPECT_EQ(notice->FTitle, QStringLiteral("설 연휴 배달 안내"));
        EXPECT_TRUE(notice->fnImportant());
    }
    const QList<TSimRequest> requests = link.FSimulator.fnRequests(TSimNoticeBook::cTopNoticePath);
    // Every row, faults included, must have sent exactly one request on the path, so a failure is
    // never retried.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].FBody, R"({"dataHeader":{"QXVType":"1","serviceCode":""},"dataBody":{}})");
    // The log is released before the logs folder is read, as the tab fixture's fnLog also does.
    prFreeLog();
    const QString log = fnReadFolderText(link.FLink.FDir.fnFile(QStringLiteral("logs")));
    if (row.FLogged) {
        EXPECT_TRUE(
            log.contains(QStringLiteral("uOnManagement.SelectTopNotice | ") + QString::fromUtf8(row.FLogged)))
            << log.toStdString();
    } else {
        EXPECT_FALSE(log.contains(QStringLiteral("uOnManagement.SelectTopNotice"))) << log.toStdString();
    }
}

// The name generator turns each row's FName into the test name suffix, e.g.
// Table/OnManagementTopNotice.TheServicesNoticeOrTheReasonItIsMissing/HttpError.
INSTANTIATE_TEST_SUITE_P(Table, OnManagementTopNotice,
    ::testing::Values(TNoticeCase { "Marked", cMarked, std::nullopt, 12, nullptr },
        TNoticeCase { "NoNotice", R"({"topNotice":null})", std::nullopt, 0, nullptr },
        TNoticeCase {
            "HttpError", cMarked, TSimReply::fnHttpError(), 0, "중요 공지사항 요청이 실패했습니다." },
        TNoticeCase { "Reset", cMarked, TSimReply::fnReset(), 0, "중요 공지사항 요청이 실패했습니다." },
        TNoticeCase { "BrokenJson", cMarked, TSimReply::fnBrokenJson(), 0,
            "응답 전문을 파싱하는 동안 오류가 발생했습니다." },
        TNoticeCase { "NoHead", cMarked, TSimReply::fnRaw(R"({"body":{}})"), 0,
            "응답 헤더 정보를 구문 분석하는 동안 오류가 발생했습니다." },
        TNoticeCase { "NoBody", cMarked,
            TSimReply::fnRaw(R"({"head":{"resultCode":"0000","resultMsg":"OK"}})"), 0,
            "응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다." },
        TNoticeCase { "FailureCode", cMarked,
            TSimReply::fnResultCode(QStringLiteral("9999"), QStringLiteral("오류")), 0, nullptr }),
    [](const ::testing::TestParamInfo<TNoticeCase>& info) { return std::string(info.param.FName); });
