/*
 * Tests the STOMP frame encoder, the incremental TStompDecoder and the masked log text. Frames are
 * encoded with fnEncodeStompFrame and fed back through fnDecodeAll, which drains the decoder and
 * expects it to end needing more input. A parameterised suite round-trips sample frames; the
 * remaining tests pin exact escaping, raw CONNECT headers, content-length, repeated headers,
 * heart-beat counting, frames split or merged across feeds, CRLF line ends, sticky decode errors
 * and header masking.
 */
#include <gtest/gtest.h>

#include "Platform/StompFrame.h"

namespace {

// The bytes of a literal that holds NULs, without its own closing NUL.
template <std::size_t N>
QByteArray fnBytes(const char (&text)[N])
{
    // N - 1 drops the literal's closing NUL; building from a plain char pointer would stop at the
    // first embedded NUL.
    return QByteArray(text, N - 1);
}

QByteArray fnEncoded(const TStompFrame& frame)
{
    QByteArray bytes;
    QString error;
    EXPECT_TRUE(fnEncodeStompFrame(frame, bytes, error)) << error.toStdString();
    return bytes;
}

// Decodes everything in the bytes; fails the test on a decode error.
QList<TStompFrame> fnDecodeAll(TStompDecoder& decoder, const QByteArray& bytes)
{
    // Frames are taken while fnNext yields drFrame. The loop must end on drNeedMore, meaning all
    // input was used without error; drError fails the test with the decoder's message.
    decoder.prFeed(bytes);
    QList<TStompFrame> frames;
    TStompFrame frame;
    QString error;
    TStompDecoder::TResult result;
    while ((result = decoder.fnNext(frame, error)) == TStompDecoder::drFrame)
        frames.append(frame);
    EXPECT_EQ(result, TStompDecoder::drNeedMore) << error.toStdString();
    return frames;
}

struct TRoundTripCase
{
    const char* FName;
    TStompFrame FFrame;
};

// A failing row names itself instead of dumping its bytes.
void PrintTo(const TRoundTripCase& row, std::ostream* out)
{
    *out << row.FName;
}

class StompRoundTrip : public testing::TestWithParam<TRoundTripCase>
{
};

}  // namespace

TEST_P(StompRoundTrip, DecodesWhatItEncodes)
{
    // Only the original headers are checked, so headers the encoder adds, such as content-length,
    // do not fail the match.
    const TStompFrame& original = GetParam().FFrame;
    TStompDecoder decoder;
    const QList<TStompFrame> frames = fnDecodeAll(decoder, fnEncoded(original));
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].FCommand, original.FCommand);
    EXPECT_EQ(frames[0].FBody, original.FBody);
    for (const auto& [name, value] : original.FHeaders)
        EXPECT_EQ(frames[0].fnHeader(name).toStdString(), value.toStdString()) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Frames, StompRoundTrip,
    testing::Values(
        TRoundTripCase{"SendWithBody", {"SEND", {{"destination", "/queue/a"}}, "{\"k\":1}"}},
        TRoundTripCase{"EmptyBody", {"UNSUBSCRIBE", {{"id", "sub-1"}}, {}}},
        TRoundTripCase{"EscapedHeaderCharacters",
                       {"SEND", {{"destination", "/topic/x"}, {"odd:name", "a:b\nc\rd\\e"}}, "x"}},
        TRoundTripCase{"KoreanTextAndBody", {"MESSAGE", {{"subject", "주문 알림"}}, "본문"}},
        TRoundTripCase{"BodyWithNulBytes", {"SEND", {{"destination", "/queue/b"}}, fnBytes("a\0b\0")}},
        TRoundTripCase{"ConnectKeepsColonsRaw", {"CONNECT", {{"host", "/"}, {"TokenCode", "ab:cd"}}, {}}}),
    [](const testing::TestParamInfo<TRoundTripCase>& info) { return info.param.FName; });

TEST(StompFrame, EscapesHeadersExceptInConnectFrames)
{
    EXPECT_EQ(fnEncoded({"SEND", {{"k", "a:b\nc\\"}}, {}}), fnBytes("SEND\nk:a\\cb\\nc\\\\\n\n\0"));
    EXPECT_EQ(fnEncoded({"CONNECT", {{"k", "a:b\\"}}, {}}), fnBytes("CONNECT\nk:a:b\\\n\n\0"));
}

// CONNECT values are not escaped, so a line break would start a new header, here login:admin; the
// encoder refuses the frame and gives a reason.
TEST(StompFrame, RefusesLineBreaksInConnectHeaders)
{
    QByteArray bytes;
    QString error;
    EXPECT_FALSE(fnEncodeStompFrame({"CONNECT", {{"TokenCode", "x\nlogin:admin"}}, {}}, bytes, error));
    EXPECT_FALSE(error.isEmpty());
}

// The three body bytes "abc" give content-length:3.
TEST(StompFrame, AddsContentLengthToABody)
{
    EXPECT_TRUE(fnEncoded({"SEND", {}, "abc"}).contains("content-length:3\n"));
}

// Of two k headers the first, "first", is the one fnHeader returns.
TEST(StompFrame, FirstOfRepeatedHeadersCounts)
{
    TStompDecoder decoder;
    const auto frames = fnDecodeAll(decoder, fnBytes("MESSAGE\nk:first\nk:second\n\n\0"));
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].fnHeader("k"), "first");
}

TEST(StompDecoder, CountsHeartBeatsBetweenFrames)
{
    TStompDecoder decoder;
    // Before the frame come LF, CRLF and LF, three heart-beats with CRLF counted once, and after
    // its NUL two more LFs, five in all. Taking them resets the count to zero.
    const auto frames = fnDecodeAll(decoder, fnBytes("\n\r\n\nRECEIPT\nreceipt-id:1\n\n\0\n\n"));
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].fnHeader("receipt-id"), "1");
    EXPECT_EQ(decoder.fnTakeHeartBeats(), 5);
    EXPECT_EQ(decoder.fnTakeHeartBeats(), 0);
}

TEST(StompDecoder, JoinsAFrameSplitIntoSingleBytes)
{
    const QByteArray bytes = fnEncoded({"MESSAGE", {{"destination", "/topic/t"}}, "{\"a\":\"b\"}"});
    TStompDecoder decoder;
    QList<TStompFrame> frames;
    // One byte per feed; each fnDecodeAll must end needing more, and no frame may appear before
    // the last byte.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        EXPECT_TRUE(frames.isEmpty()) << "frame complete before its last byte";
        frames += fnDecodeAll(decoder, bytes.mid(i, 1));
    }
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].FBody, "{\"a\":\"b\"}");
}

TEST(StompDecoder, SplitsMergedFramesAndWaitsForTheContentLength)
{
    // The first body holds a NUL, so its end must be found through content-length, not the first
    // NUL. A LF heart-beat sits between the two frames.
    const QByteArray first = fnEncoded({"MESSAGE", {}, fnBytes("x\0y")});
    const QByteArray second = fnEncoded({"ERROR", {{"message", "bad"}}, {}});
    const QByteArray all = first + "\n" + second;
    TStompDecoder decoder;
    // Cut inside the first body, just after its embedded NUL.
    const qsizetype cut = first.indexOf('\0') + 1;
    EXPECT_TRUE(fnDecodeAll(decoder, all.left(cut)).isEmpty());
    const auto frames = fnDecodeAll(decoder, all.mid(cut));
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0].FBody, fnBytes("x\0y"));
    EXPECT_EQ(frames[1].fnHeader("message"), "bad");
}

TEST(StompDecoder, ReadsCarriageReturnLineEnds)
{
    TStompDecoder decoder;
    // Every line ends with CRLF; the CR is stripped from the command and header value.
    const auto frames = fnDecodeAll(decoder, fnBytes("MESSAGE\r\nk:v\r\n\r\nbody\0"));
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].FCommand, "MESSAGE");
    EXPECT_EQ(frames[0].fnHeader("k"), "v");
    EXPECT_EQ(frames[0].FBody, "body");
}

TEST(StompDecoder, RejectsBrokenFrames)
{
    const struct
    {
        const char* FName;
        QByteArray FBytes;
    } cases[] = {
        {"UndefinedEscape", fnBytes("MESSAGE\nk:a\\tb\n\n\0")},
        {"HeaderWithoutColon", fnBytes("MESSAGE\nnocolon\n\n\0")},
        {"BadContentLength", fnBytes("MESSAGE\ncontent-length:x\n\n\0")},
        {"NoNulAfterContentLength", fnBytes("MESSAGE\ncontent-length:1\n\nab\0")},
    };
    for (const auto& c : cases) {
        TStompDecoder decoder;
        decoder.prFeed(c.FBytes);
        TStompFrame frame;
        QString error;
        EXPECT_EQ(decoder.fnNext(frame, error), TStompDecoder::drError) << c.FName;
        EXPECT_FALSE(error.isEmpty()) << c.FName;
        // The stream stays refused until it is reset.
        decoder.prFeed(fnEncoded({"RECEIPT", {}, {}}));
        EXPECT_EQ(decoder.fnNext(frame, error), TStompDecoder::drError) << c.FName;
    }
}

TEST(StompFrame, LogTextMasksTheNamedHeadersOnly)
{
    // Named headers with a value show as ****, a named header that is empty stays empty, and
    // unnamed headers keep their values.
    const QString text = fnStompFrameText({"CONNECT", {{"user", "shop1"}, {"secret", "s3cr3t"}, {"empty", ""}}, {}},
                                          {"secret", "empty"});
    EXPECT_FALSE(text.contains("s3cr3t"));
    EXPECT_TRUE(text.contains("secret:****\n"));
    EXPECT_TRUE(text.contains("empty:\n"));
    EXPECT_TRUE(text.contains("user:shop1\n"));
}
