/*
 * Turns key events from an evdev descriptor into decoded scans. A QSocketNotifier calls prRead
 * whenever the descriptor is readable. prRead cuts whole input_event records, keeping a partial
 * one in FPending, and passes key events to prKey. prKey tracks Shift, maps presses through the US
 * table into FText, and on Enter emits sigDecoded with code type 28. The scanning flag only
 * decides what is kept, since the scanner itself is never told. Attributes live in FLocal, and
 * actions succeed without effect.
 */
#include "ScannerDevices.h"

#include <cerrno>
#include <cstring>

#include <linux/input.h>
#include <unistd.h>

#include <QFileInfo>
#include <QSocketNotifier>

namespace {

struct TUsKey
{
    uint16_t Code;
    char Plain;
    char Shifted;
};
// Keys not listed, such as keypad digits or Tab, type nothing.
constexpr TUsKey cUsKeys[] = {
    {KEY_1, '1', '!'}, {KEY_2, '2', '@'}, {KEY_3, '3', '#'}, {KEY_4, '4', '$'}, {KEY_5, '5', '%'},
    {KEY_6, '6', '^'}, {KEY_7, '7', '&'}, {KEY_8, '8', '*'}, {KEY_9, '9', '('}, {KEY_0, '0', ')'},
    {KEY_MINUS, '-', '_'}, {KEY_EQUAL, '=', '+'}, {KEY_Q, 'q', 'Q'}, {KEY_W, 'w', 'W'}, {KEY_E, 'e', 'E'},
    {KEY_R, 'r', 'R'}, {KEY_T, 't', 'T'}, {KEY_Y, 'y', 'Y'}, {KEY_U, 'u', 'U'}, {KEY_I, 'i', 'I'},
    {KEY_O, 'o', 'O'}, {KEY_P, 'p', 'P'}, {KEY_LEFTBRACE, '[', '{'}, {KEY_RIGHTBRACE, ']', '}'},
    {KEY_A, 'a', 'A'}, {KEY_S, 's', 'S'}, {KEY_D, 'd', 'D'}, {KEY_F, 'f', 'F'}, {KEY_G, 'g', 'G'},
    {KEY_H, 'h', 'H'}, {KEY_J, 'j', 'J'}, {KEY_K, 'k', 'K'}, {KEY_L, 'l', 'L'}, {KEY_SEMICOLON, ';', ':'},
    {KEY_APOSTROPHE, '\'', '"'}, {KEY_GRAVE, '`', '~'}, {KEY_BACKSLASH, '\\', '|'}, {KEY_Z, 'z', 'Z'},
    {KEY_X, 'x', 'X'}, {KEY_C, 'c', 'C'}, {KEY_V, 'v', 'V'}, {KEY_B, 'b', 'B'}, {KEY_N, 'n', 'N'},
    {KEY_M, 'm', 'M'}, {KEY_COMMA, ',', '<'}, {KEY_DOT, '.', '>'}, {KEY_SLASH, '/', '?'}, {KEY_SPACE, ' ', ' '}};

// What a keyboard scanner types is taken as a QR code.
constexpr int32_t cKeyboardCodeType = 28;
// Evdev key values: 1 press, 0 release, 2 auto-repeat.
constexpr int32_t cKeyPressed = 1;
constexpr int32_t cKeyReleased = 0;

}  // namespace

// A linear search; for example KEY_2 with shift gives '@', and an unknown code gives 0.
char fnUsKeyChar(uint16_t keyCode, bool shift)
{
    for (const auto& key : cUsKeys) {
        if (key.Code == keyCode)
            return shift ? key.Shifted : key.Plain;
    }
    return 0;
}

TKeyboardScannerDevice::TKeyboardScannerDevice(int descriptor, const QString& path, TScannerLogProc logProc)
    : FDescriptor(descriptor)
    , FPath(path)
    , FLogProc(std::move(logProc))
    , FNotifier(new QSocketNotifier(descriptor, QSocketNotifier::Read, this))
{
    // The notifier's parent is this device, so it is deleted with it.
    connect(FNotifier, &QSocketNotifier::activated, this, &TKeyboardScannerDevice::prRead);
}

TKeyboardScannerDevice::~TKeyboardScannerDevice()
{
    // The notifier stops before the close, so it never watches a closed descriptor.
    FNotifier->setEnabled(false);
    ::close(FDescriptor);
}

TScannerDevice::TInfo TKeyboardScannerDevice::fnInfo() const
{
    // The serial number is the node's file name and the GUID its full path.
    return {QStringLiteral("HID keyboard"), QFileInfo(FPath).fileName(), FPath};
}

int32_t TKeyboardScannerDevice::fnSetScanning(bool enabled)
{
    // The scanner cannot be told; what it types while off is dropped.
    FScanning = enabled;
    // Clearing drops a scan that was half typed when the state changed.
    FText.clear();
    return csSuccess;
}

int32_t TKeyboardScannerDevice::fnAction(int32_t code)
{
    // Logged once per device; every action still answers csSuccess.
    if (!FNoOpLogged && FLogProc)
        FLogProc(QStringLiteral("keyboard scanner %1 has no beeper or LED to drive (action %2 and later ones skipped)")
                     .arg(FPath)
                     .arg(code));
    FNoOpLogged = true;
    return csSuccess;
}

int32_t TKeyboardScannerDevice::fnGetAttribute(int32_t id, TScannerAttribute& attribute)
{
    return FLocal.fnGet(id, attribute) ? csSuccess : csDeviceFailed;
}

// The permanent flag is ignored; values live only as long as this device.
int32_t TKeyboardScannerDevice::fnSetAttribute(const TScannerAttribute& attribute, bool)
{
    return FLocal.fnSet(attribute) ? csSuccess : csDeviceFailed;
}

void TKeyboardScannerDevice::prRead()
{
    char buffer[64 * sizeof(input_event)];
    const ssize_t got = ::read(FDescriptor, buffer, sizeof(buffer));
    // EAGAIN means nothing is left to read; after EINTR the next activation tries again.
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got <= 0) {
        // Pulled out (ENODEV) or the stream ended.
        FNotifier->setEnabled(false);
        if (FLogProc)
            FLogProc(QStringLiteral("keyboard scanner %1 gone: %2")
                         .arg(FPath, QString::fromLocal8Bit(got < 0 ? std::strerror(errno) : "end of stream")));
        Q_EMIT sigLost();
        return;
    }
    // With 24-byte records, a 50-byte read yields two records, and 2 bytes wait in FPending for
    // the next read.
    FPending.append(buffer, static_cast<int>(got));
    const int recordSize = static_cast<int>(sizeof(input_event));
    int at = 0;
    for (; at + recordSize <= FPending.size(); at += recordSize) {
        input_event event{};
        // The record is copied out because the byte buffer gives no alignment for input_event.
        std::memcpy(&event, FPending.constData() + at, sizeof(event));
        if (event.type == EV_KEY)
            prKey(event.code, event.value);
    }
    FPending.remove(0, at);
}

void TKeyboardScannerDevice::prKey(uint16_t code, int32_t value)
{
    if (code == KEY_LEFTSHIFT || code == KEY_RIGHTSHIFT) {
        // Press or repeat holds shift, and only a release clears it; both shift keys share the
        // flag.
        FShift = value != cKeyReleased;
        return;
    }
    // Repeats (2) and releases type nothing.
    if (value != cKeyPressed)
        return;
    // The text is taken and cleared even while not scanning, and an empty scan is never emitted.
    if (code == KEY_ENTER || code == KEY_KPENTER) {
        const QByteArray text = FText;
        FText.clear();
        if (FScanning && !text.isEmpty())
            Q_EMIT sigDecoded(cKeyboardCodeType, text);
        return;
    }
    const char typed = fnUsKeyChar(code, FShift);
    // Unmapped keys, and anything typed while not scanning, are dropped.
    if (typed != 0 && FScanning)
        FText.append(typed);
}
