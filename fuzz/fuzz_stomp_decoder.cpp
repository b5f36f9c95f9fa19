// STOMP frames as a socket delivers them: the input cut into chunks whose
// lengths the input's own first bytes choose, every whole frame taken after
// each chunk.

#include "Platform/StompFrame.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte seeds the chunk lengths; the rest is the stream.
    uint32_t seed = data[0];
    const QByteArray stream = fnFuzzBytes(data + 1, size - 1);
    TStompDecoder decoder;
    qsizetype at = 0;
    while (at < stream.size()) {
        seed = seed * 1103515245u + 12345u;
        const qsizetype chunk = 1 + static_cast<qsizetype>((seed >> 16) % 64);
        decoder.prFeed(stream.mid(at, chunk));
        at += chunk;
        TStompFrame frame;
        QString error;
        TStompDecoder::TResult result;
        while ((result = decoder.fnNext(frame, error)) == TStompDecoder::drFrame) {
        }
        decoder.fnTakeHeartBeats();
        if (result == TStompDecoder::drError)
            decoder.prReset();
    }
    return 0;
}
