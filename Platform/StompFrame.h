#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Headers in the order they are written; a name may repeat, and then the
// first one counts (STOMP 1.2).
using TStompHeaders = QList<QPair<QString, QString>>;

// One STOMP 1.2 frame.
struct TStompFrame
{
    QString FCommand;
    TStompHeaders FHeaders;
    QByteArray FBody;

    // The value of the first header of that name, or defaultValue.
    QString fnHeader(const QString& name, const QString& defaultValue = {}) const;
    bool fnHasHeader(const QString& name) const;
    void prAddHeader(const QString& name, const QString& value);
};

// Encodes a frame with its closing NUL. Header names and values are escaped,
// except in CONNECT and CONNECTED frames, where a line break in a header would
// start a new header and is refused instead. A content-length header is added
// to a frame with a body that has none. False with the reason when the frame
// cannot be written.
bool fnEncodeStompFrame(const TStompFrame& frame, QByteArray& bytes, QString& error);

// Reads frames out of a byte stream that arrives in arbitrary pieces: a frame
// may be split over several pieces and one piece may hold several frames and
// heart-beats (bare line ends between frames).
class TStompDecoder
{
public:
    enum TResult { drFrame, drNeedMore, drError };

    // Frames larger than this are refused rather than buffered without end.
    static constexpr qsizetype cMaxFrameBytes = 16 * 1024 * 1024;

    void prFeed(const QByteArray& bytes);
    // Takes the next whole frame. drError leaves the decoder unusable until
    // prReset: the stream has lost its framing.
    TResult fnNext(TStompFrame& frame, QString& error);
    // Heart-beat line ends read since the last call.
    int fnTakeHeartBeats();
    void prReset();

private:
    QByteArray FBuffer;
    int FHeartBeats = 0;
    bool FBroken = false;
};

// The same text with a secret hidden; an empty text stays empty so that a log
// still shows whether the value was sent at all.
QString fnMaskSecret(const QString& value);

// A frame as a readable log text: command, headers (those named in
// maskedHeaders through fnMaskSecret) and the body as UTF-8.
QString fnStompFrameText(const TStompFrame& frame, const QStringList& maskedHeaders = {});
