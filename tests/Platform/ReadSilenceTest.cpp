/*
 * Feeds TReadSilence a series of looks at a connection, each giving a time, whether it is
 * connected and the byte counts each way, and checks after each whether the 500 ms read time-out
 * has run out. The rows show that silence counts only from the connection on, that any change in
 * either count starts it again, and that once run out it stays run out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/ReadSilence.h"

namespace {

// One look at the exchange, `FAtMs` after the first.
struct TLook
{
    int64_t FAtMs;
    bool FConnected;
    int64_t FDownBytes;
    int64_t FUpBytes;
    bool FRanOut;
};

struct TSilenceCase
{
    const char* FName;
    std::vector<TLook> FLooks;
};

void PrintTo(const TSilenceCase& row, std::ostream* out)
{
    *out << row.FName;
}

std::vector<TSilenceCase> fnSilenceCases()
{
    return {
        {"SilenceBeforeTheConnectionNeverCounts", {{0, false, 0, 0, false}, {5000, false, 0, 0, false}}},
        // The last look while connecting came long before the connection:
        // the request has not even gone out yet.
        {"ASlowHandshakeLeavesTheWholeTimeOut",
         {{0, false, 0, 0, false}, {1000, false, 0, 0, false}, {1900, true, 0, 0, false}, {2400, true, 0, 0, false},
          {2401, true, 0, 0, true}}},
        {"EveryByteEitherWayStartsTheSilenceAgain",
         {{0, true, 0, 0, false}, {400, true, 0, 120, false}, {800, true, 10, 120, false}, {1300, true, 10, 120, false},
          {1301, true, 10, 120, true}}},
        {"ARunOutTimeOutStaysRunOut", {{0, true, 0, 0, false}, {600, true, 0, 0, true}, {700, true, 0, 0, true}}},
    };
}

class ReadSilenceTest : public ::testing::TestWithParam<TSilenceCase>
{
};

} // namespace

// A time-out of 500 ms in every case.
TEST_P(ReadSilenceTest, RunsOutOnlyAfterTheTimeOutWithoutABytePastTheConnection)
{
    TReadSilence silence(500);
    const TReadSilence::TTime start;
    for (const TLook& look : GetParam().FLooks) {
        // In "EveryByteEitherWayStartsTheSilenceAgain" the counts last change at 800 ms, so 1300
        // ms is exactly 500 later and not yet run out, while 1301 ms is.
        EXPECT_EQ(silence.fnRanOut(look.FConnected, look.FDownBytes, look.FUpBytes,
                                   start + std::chrono::milliseconds(look.FAtMs)),
                  look.FRanOut)
            << "at " << look.FAtMs << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, ReadSilenceTest, ::testing::ValuesIn(fnSilenceCases()),
                         [](const auto& info) { return std::string(info.param.FName); });
