#include "tests/support/PtyScanner.h"

#include <chrono>

QByteArray fnFromScanner(uint8_t opcode, uint8_t status, const QByteArray& data)
{
    return fnScanPacketEncode({opcode, cScanFromScanner, status, data});
}

const QByteArray cAck = fnFromScanner(soAck);

TPtyScanner::TPtyScanner(TScript script)
    : FScript(std::move(script))
    , FThread([this] { prRun(); })
{
}

TPtyScanner::~TPtyScanner()
{
    FStop = true;
    FThread.join();
}

QList<QByteArray> TPtyScanner::fnReceived() const
{
    std::lock_guard lock(FMutex);
    return FReceived;
}

QList<QByteArray> TPtyScanner::fnCommands() const
{
    QList<QByteArray> commands;
    for (const QByteArray& packet : fnReceived()) {
        const auto opcode = static_cast<uint8_t>(packet.at(1));
        if (opcode != soAck && opcode != soNak)
            commands.append(packet);
    }
    return commands;
}

int TPtyScanner::fnCount(uint8_t opcode) const
{
    int count = 0;
    for (const QByteArray& packet : fnReceived())
        count += static_cast<uint8_t>(packet.at(1)) == opcode ? 1 : 0;
    return count;
}

void TPtyScanner::prRun()
{
    TScanPacketReader reader;
    int index = 0;
    while (!FStop) {
        reader.prAppend(FPty.fnRead(1, std::chrono::milliseconds(20)));
        TScanPacket packet;
        while (reader.fnNext(packet) == TScanPacketReader::rrPacket) {
            {
                std::lock_guard lock(FMutex);
                FReceived.append(fnScanPacketEncode(packet));
            }
            for (const QByteArray& reply : FScript(packet, index))
                FPty.fnWrite(reply);
            ++index;
        }
    }
}

TPtyScanner::TScript fnObedient(QMap<uint8_t, uint8_t> params)
{
    return [params](const TScanPacket& packet, int) -> QList<QByteArray> {
        if (packet.Opcode == soAck || packet.Opcode == soNak)
            return {};
        if (packet.Opcode == soParamRequest) {
            QByteArray data(1, static_cast<char>(cScanNoBeep));
            for (const char number : packet.Data)
                data.append(number).append(static_cast<char>(params.value(static_cast<uint8_t>(number))));
            return {fnFromScanner(soParamSend, 0, data)};
        }
        return {cAck};
    };
}
