/*
 * Frames and unframes packets of the scanners' serial protocol. fnScanPacketEncode writes the
 * header, the data and the checksum. TScanPacketReader buffers arriving bytes, cuts out whole
 * packets and checks each checksum. TScanDecodeJoiner joins decode parts flagged continued into
 * one code.
 */
#include "ScannerPacket.h"

namespace {

constexpr int cHeaderSize = 4;  // length, opcode, source, status
constexpr int cChecksumSize = 2;

}  // namespace

uint16_t fnScanPacketChecksum(const QByteArray& bytes)
{
    uint16_t sum = 0;
    for (const char byte : bytes)
        sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(byte));
    // For example, host bytes 04 E9 04 00 sum to 0xF1 and give checksum 0xFF0F, so the bytes and
    // checksum sum to 0 mod 0x10000.
    return static_cast<uint16_t>(0x10000 - sum);
}

QByteArray fnScanPacketEncode(const TScanPacket& packet)
{
    QByteArray bytes;
    // The length byte counts the four header bytes plus the data, not the checksum.
    bytes.append(static_cast<char>(cHeaderSize + packet.Data.size()));
    bytes.append(static_cast<char>(packet.Opcode));
    bytes.append(static_cast<char>(packet.Source));
    bytes.append(static_cast<char>(packet.Status));
    bytes.append(packet.Data);
    const uint16_t checksum = fnScanPacketChecksum(bytes);
    bytes.append(static_cast<char>(checksum >> 8));
    bytes.append(static_cast<char>(checksum & 0xFF));
    return bytes;
}

TScanPacketReader::TResult TScanPacketReader::fnNext(TScanPacket& packet)
{
    // A length that cannot be a packet is line noise: skip the byte.
    while (!FBuffer.isEmpty() && static_cast<uint8_t>(FBuffer.at(0)) < cHeaderSize)
        FBuffer.remove(0, 1);
    if (FBuffer.isEmpty())
        return rrNone;
    const int length = static_cast<uint8_t>(FBuffer.at(0));
    // A partial packet stays buffered until length plus two checksum bytes have arrived.
    if (FBuffer.size() < length + cChecksumSize)
        return rrNone;
    const QByteArray body = FBuffer.left(length);
    const uint16_t checksum = static_cast<uint16_t>((static_cast<uint8_t>(FBuffer.at(length)) << 8)
                                                    | static_cast<uint8_t>(FBuffer.at(length + 1)));
    // The packet's bytes go whether or not the checksum matches, so a damaged packet is dropped
    // and reading goes on after it.
    FBuffer.remove(0, length + cChecksumSize);
    if (checksum != fnScanPacketChecksum(body))
        return rrBadChecksum;
    packet.Opcode = static_cast<uint8_t>(body.at(1));
    packet.Source = static_cast<uint8_t>(body.at(2));
    packet.Status = static_cast<uint8_t>(body.at(3));
    packet.Data = body.mid(cHeaderSize);
    return rrPacket;
}

bool TScanDecodeJoiner::fnAdd(const TScanPacket& packet, int32_t& codeType, QByteArray& data)
{
    // An empty packet leaves a partly joined decode as it is.
    if (packet.Data.isEmpty())
        return false;
    // The first data byte of each part is the code type; only the rest is joined.
    FData += packet.Data.mid(1);
    if (packet.Status & cScanContinued)
        return false;
    // The type comes from the last part: parts [1C 'a' 'b'] continued and [1C 'c'] give type 28
    // and "abc".
    codeType = static_cast<uint8_t>(packet.Data.at(0));
    data = FData;
    FData.clear();
    return true;
}
