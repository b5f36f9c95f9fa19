#pragma once

#include <cstdint>

#include <QByteArray>

// The scanners' public serial protocol: a packet is its length (the bytes
// before the checksum), opcode, source, status and data, then the 16-bit
// two's complement of the sum of those bytes, high byte first.

enum TScanOpcode : uint8_t {
    soParamSend = 0xC6,
    soParamRequest = 0xC7,
    soAck = 0xD0,
    soNak = 0xD1,
    soBeep = 0xE6,
    soLedOn = 0xE7,
    soLedOff = 0xE8,
    soScanEnable = 0xE9,
    soScanDisable = 0xEA,
    soDecodeData = 0xF3
};

constexpr uint8_t cScanFromHost = 0x04;
constexpr uint8_t cScanFromScanner = 0x00;
// Status bits.
constexpr uint8_t cScanResend = 0x01;
constexpr uint8_t cScanContinued = 0x02;
constexpr uint8_t cScanPermanent = 0x08;
// The reason of a NAK that asks for the packet again.
constexpr uint8_t cScanNakResend = 0x01;
// The beep code of a parameter packet that asks for no beep.
constexpr uint8_t cScanNoBeep = 0xFF;

struct TScanPacket
{
    uint8_t Opcode = 0;
    uint8_t Source = cScanFromHost;
    uint8_t Status = 0;
    QByteArray Data;
};

uint16_t fnScanPacketChecksum(const QByteArray& bytes);
QByteArray fnScanPacketEncode(const TScanPacket& packet);

// Cuts packets out of the bytes as they arrive.
class TScanPacketReader
{
public:
    enum TResult : uint8_t { rrNone, rrPacket, rrBadChecksum };

    void prAppend(const QByteArray& bytes) { FBuffer += bytes; }
    // The next whole packet, or a packet whose checksum failed (dropped), or
    // none while more bytes are needed.
    TResult fnNext(TScanPacket& packet);

private:
    QByteArray FBuffer;
};

// Joins the parts of a decode that came in several packets: each carries
// the code type and a part of the bytes, all but the last flagged as
// continued.
class TScanDecodeJoiner
{
public:
    // True when the packet completed a decode, given in the out values.
    bool fnAdd(const TScanPacket& packet, int32_t& codeType, QByteArray& data);

private:
    QByteArray FData;
};
