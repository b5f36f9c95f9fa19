/*
 * Turns STOMP frames into bytes and back. fnEncodeStompFrame writes the command, the headers, a
 * blank line, the body and a NUL. TStompDecoder collects pieces through prFeed, and fnNext cuts
 * whole frames from the front of its buffer. Bare line ends before a frame are counted as
 * heart-beats for fnTakeHeartBeats. Any framing error sets a broken flag that only prReset clears.
 */
#include "Platform/StompFrame.h"

namespace {

// CONNECT and CONNECTED keep their headers unescaped, for 1.0 brokers.
bool fnIsRawHeaderCommand(const QString& command)
{
    return command == QLatin1String("CONNECT") || command == QLatin1String("CONNECTED");
}

// Works byte by byte on the UTF-8 form; the bytes of multi-byte characters are all 0x80 or above,
// so only the four ASCII bytes change. Example: a:b is written as a\cb.
QByteArray fnEscape(const QString& text)
{
    QByteArray result;
    const QByteArray utf8 = text.toUtf8();
    result.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '\\': result += "\\\\"; break;
        case '\r': result += "\\r"; break;
        case '\n': result += "\\n"; break;
        case ':': result += "\\c"; break;
        default: result += c;
        }
    }
    return result;
}

// Only the four escapes that fnEscape writes are undone. A trailing lone backslash or any other
// letter after a backslash fails with the reason and leaves text unchanged.
bool fnUnescape(const QByteArray& bytes, QString& text, QString& error)
{
    QByteArray result;
    result.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\\') {
            result += c;
            continue;
        }
        if (++i >= bytes.size()) {
            error = QStringLiteral("header ends inside an escape sequence");
            return false;
        }
        switch (bytes.at(i)) {
        case '\\': result += '\\'; break;
        case 'r': result += '\r'; break;
        case 'n': result += '\n'; break;
        case 'c': result += ':'; break;
        default:
            error = QStringLiteral("undefined escape sequence \\%1").arg(QLatin1Char(bytes.at(i)));
            return false;
        }
    }
    text = QString::fromUtf8(result);
    return true;
}

// One line of a frame without its line end (LF or CR LF).
QByteArray fnLine(const QByteArray& buffer, qsizetype start, qsizetype end)
{
    // end is the index of the LF; a CR just before it is part of the line end and is dropped.
    if (end > start && buffer.at(end - 1) == '\r')
        --end;
    return buffer.mid(start, end - start);
}

}  // namespace

// Searches in written order, so with repeated names the first wins. Without a match the default is
// returned, a null string unless given; fnNext relies on that to tell that content-length is
// absent.
QString TStompFrame::fnHeader(const QString& name, const QString& defaultValue) const
{
    for (const auto& header : FHeaders) {
        if (header.first == name)
            return header.second;
    }
    return defaultValue;
}

bool TStompFrame::fnHasHeader(const QString& name) const
{
    for (const auto& header : FHeaders) {
        if (header.first == name)
            return true;
    }
    return false;
}

void TStompFrame::prAddHeader(const QString& name, const QString& value)
{
    FHeaders.append({name, value});
}

bool fnEncodeStompFrame(const TStompFrame& frame, QByteArray& bytes, QString& error)
{
    // The command must fit on its own line; a line break inside it would end the command line
    // early.
    if (frame.FCommand.isEmpty() || frame.FCommand.contains(QLatin1Char('\n'))
        || frame.FCommand.contains(QLatin1Char('\r'))) {
        error = QStringLiteral("invalid command");
        return false;
    }
    const bool raw = fnIsRawHeaderCommand(frame.FCommand);
    QByteArray result = frame.FCommand.toUtf8() + '\n';
    for (const auto& [name, value] : frame.FHeaders) {
        if (name.isEmpty()) {
            error = QStringLiteral("empty header name");
            return false;
        }
        // Raw frames are not escaped, so a line break would start a new header and a colon in the
        // name would move the split point. A colon in the value is kept because the decoder splits
        // at the first colon.
        if (raw) {
            const auto breaksLine = [](const QString& text) {
                return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
            };
            if (breaksLine(name) || breaksLine(value) || name.contains(QLatin1Char(':'))) {
                error = QStringLiteral("header %1 cannot be sent in a %2 frame").arg(name, frame.FCommand);
                return false;
            }
            result += name.toUtf8() + ':' + value.toUtf8() + '\n';
        } else {
            result += fnEscape(name) + ':' + fnEscape(value) + '\n';
        }
    }
    // Only a non-empty body gets a length, and a content-length given by the caller is left as it
    // is. Example: the body hello adds content-length:5.
    if (!frame.FBody.isEmpty() && !frame.fnHasHeader(QStringLiteral("content-length")))
        result += "content-length:" + QByteArray::number(frame.FBody.size()) + '\n';
    result += '\n';
    result += frame.FBody;
    result += '\0';
    bytes = result;
    return true;
}

void TStompDecoder::prFeed(const QByteArray& bytes)
{
    FBuffer += bytes;
}

int TStompDecoder::fnTakeHeartBeats()
{
    const int count = FHeartBeats;
    FHeartBeats = 0;
    return count;
}

void TStompDecoder::prReset()
{
    FBuffer.clear();
    FHeartBeats = 0;
    FBroken = false;
}

TStompDecoder::TResult TStompDecoder::fnNext(TStompFrame& frame, QString& error)
{
    // After a failure the buffer's place in the stream is unknown, so every later call fails until
    // prReset.
    if (FBroken) {
        error = QStringLiteral("stream out of step");
        return drError;
    }
    const auto fail = [&](const QString& reason) {
        FBroken = true;
        error = reason;
        return drError;
    };

    // Line ends between frames are heart-beats.
    qsizetype start = 0;
    // Strips leading LF or CR LF pairs, counting one heart-beat each; a CR that is not followed by
    // LF stops the scan.
    while (start < FBuffer.size()) {
        if (FBuffer.at(start) == '\n') {
            ++FHeartBeats;
            ++start;
        } else if (FBuffer.at(start) == '\r' && start + 1 < FBuffer.size() && FBuffer.at(start + 1) == '\n') {
            ++FHeartBeats;
            start += 2;
        } else {
            break;
        }
    }
    FBuffer.remove(0, start);

    // headerEnd is the LF that ends the last header line, taken from the earlier of an LF LF pair
    // or an LF CR LF pair.
    const qsizetype headerEnd = [&] {
        const qsizetype lf = FBuffer.indexOf("\n\n");
        const qsizetype crlf = FBuffer.indexOf("\n\r\n");
        if (lf < 0)
            return crlf;
        return crlf < 0 ? lf : std::min(lf, crlf);
    }();
    if (headerEnd < 0) {
        if (FBuffer.size() > cMaxFrameBytes)
            return fail(QStringLiteral("frame header too large"));
        return drNeedMore;
    }
    // Skips the blank line: 2 bytes after LF LF, 3 after LF CR LF.
    const qsizetype bodyStart = headerEnd + (FBuffer.at(headerEnd + 1) == '\r' ? 3 : 2);

    TStompFrame result;
    qsizetype lineStart = 0;
    qsizetype lineEnd = FBuffer.indexOf('\n');
    result.FCommand = QString::fromUtf8(fnLine(FBuffer, 0, lineEnd));
    if (result.FCommand.isEmpty() || result.FCommand.contains(QLatin1Char('\0')))
        return fail(QStringLiteral("invalid frame command"));
    const bool raw = fnIsRawHeaderCommand(result.FCommand);
    // Each pass reads the line after the previous LF and stops once the line ending at headerEnd
    // has been read; a frame without headers never enters the loop.
    while (lineEnd < headerEnd) {
        lineStart = lineEnd + 1;
        lineEnd = FBuffer.indexOf('\n', lineStart);
        const QByteArray line = fnLine(FBuffer, lineStart, lineEnd);
        const qsizetype colon = line.indexOf(':');
        // A colon at index 0 means an empty name and is refused; later colons stay in the value.
        if (colon <= 0)
            return fail(QStringLiteral("malformed header line"));
        QString name;
        QString value;
        if (raw) {
            name = QString::fromUtf8(line.left(colon));
            value = QString::fromUtf8(line.mid(colon + 1));
        } else if (!fnUnescape(line.left(colon), name, error) || !fnUnescape(line.mid(colon + 1), value, error)) {
            return fail(error);
        }
        result.prAddHeader(name, value);
    }

    qsizetype nul = -1;
    const QString lengthText = result.fnHeader(QStringLiteral("content-length"));
    // With content-length the body is counted, not searched, so it may hold NULs. Example: a
    // length of 5 with bodyStart 10 needs 16 bytes, and the byte at 15 must be the NUL.
    if (!lengthText.isNull()) {
        bool ok = false;
        const qlonglong length = lengthText.toLongLong(&ok);
        if (!ok || length < 0 || length > cMaxFrameBytes)
            return fail(QStringLiteral("invalid content-length"));
        if (FBuffer.size() < bodyStart + length + 1)
            return drNeedMore;
        nul = bodyStart + length;
        if (FBuffer.at(nul) != '\0')
            return fail(QStringLiteral("frame does not end with NUL after its content-length"));
    } else {
        // Without content-length the body ends at the first NUL after the blank line.
        nul = FBuffer.indexOf('\0', bodyStart);
        if (nul < 0) {
            if (FBuffer.size() > cMaxFrameBytes)
                return fail(QStringLiteral("frame too large"));
            return drNeedMore;
        }
    }
    result.FBody = FBuffer.mid(bodyStart, nul - bodyStart);
    // Drops the frame and its NUL; any bytes after it stay for the next call.
    FBuffer.remove(0, nul + 1);
    frame = result;
    return drFrame;
}

QString fnMaskSecret(const QString& value)
{
    // Every non-empty secret becomes the same four stars, so its length is hidden too.
    return value.isEmpty() ? QString() : QStringLiteral("****");
}

QString fnStompFrameText(const TStompFrame& frame, const QStringList& maskedHeaders)
{
    QString text = frame.FCommand + QLatin1Char('\n');
    for (const auto& [name, value] : frame.FHeaders)
        text += name + QLatin1Char(':') + (maskedHeaders.contains(name) ? fnMaskSecret(value) : value) + QLatin1Char('\n');
    text += QLatin1Char('\n') + QString::fromUtf8(frame.FBody);
    return text;
}
