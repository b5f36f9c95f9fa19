/*
 * Tests the scanner service through a scripted back end, along with the lower pieces that touch
 * the system. TFakeService puts one TScannerFakeBackend under a TCCoreScanner and records plug
 * events and scans. Tests plug, pull and scan fake devices, then read what the service reported.
 * The keyboard device reads evdev records, built by fnKeyRecords and fnTap, from a pipe. The
 * device monitor parser gets hand-built udev and kernel messages, and the character-device check
 * is tried on several paths.
 */
#include <cstring>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>


#include "Platform/DeviceMonitor.h"
#include "Platform/Scanner.h"
#include "Platform/ScannerDevices.h"
#include "Platform/ScannerFake.h"
#include "tests/support/TestSupport.h"

namespace {

QString fnScannerArgs(int32_t id, const QString& more = {})
{
    // Places a scanner id and optional cmdArgs inside inArgs; more goes after the id element as
    // given.
    return QStringLiteral("<inArgs><scannerID>%1</scannerID>%2</inArgs>").arg(id).arg(more);
}

// The same registration payload the serial tests use; ExecCommand takes it without a scanner id.
const QString cRegisterBoth =
    QStringLiteral("<inArgs><cmdArgs><arg-int>2</arg-int><arg-int>1,16</arg-int></cmdArgs></inArgs>");

// The service over the scripted back end.
struct TFakeService
{
    TFakeService()
    {
        // The raw pointer is taken before the unique_ptr is moved into the vector, since backend
        // is empty after the move. Both handlers are set before any test calls Open.
        auto backend = std::make_unique<TScannerFakeBackend>();
        FBackend = backend.get();
        std::vector<std::unique_ptr<TScannerBackend>> backends;
        backends.push_back(std::move(backend));
        FService = std::make_unique<TCCoreScanner>(std::move(backends));
        FService->prSetPnPHandler([this](int16_t type, const QString& xml) { FPnP.append({type, xml}); });
        FService->prSetBarcodeHandler([this](int16_t, const QString& xml) { FScans.append(xml); });
    }

    // Points at the back end held inside FService and is used to plug and pull fake devices.
    TScannerFakeBackend* FBackend;
    std::unique_ptr<TCCoreScanner> FService;
    QList<QPair<int16_t, QString>> FPnP;
    QStringList FScans;
};

// Key presses and releases as an evdev node reports them.
QByteArray fnKeyRecords(const QList<QPair<uint16_t, int32_t>>& keys)
{
    QByteArray bytes;
    // Each key record is followed by a zeroed EV_SYN record, so every event takes two input_event
    // structures. The timestamps stay zero.
    for (const auto& [code, value] : keys) {
        input_event event{};
        event.type = EV_KEY;
        event.code = code;
        event.value = value;
        bytes.append(reinterpret_cast<const char*>(&event), sizeof(event));
        input_event sync{};
        sync.type = EV_SYN;
        bytes.append(reinterpret_cast<const char*>(&sync), sizeof(sync));
    }
    return bytes;
}

QList<QPair<uint16_t, int32_t>> fnTap(uint16_t code)
{
    // Value 1 is a press and 0 a release, the values evdev uses for EV_KEY.
    return {{code, 1}, {code, 0}};
}

}  // namespace

TEST(ScannerService, StatusCodesOfOpenCloseAndCommands)
{
    TFakeService f;
    f.FBackend->fnPlug({QStringLiteral("M1"), QStringLiteral("S1"), QStringLiteral("G1")});
    QString out;
    // Commands before Open are refused with csClosed, even for a plugged scanner.
    EXPECT_EQ(f.FService->ExecCommand(coScanEnable, fnScannerArgs(1), out), csClosed);
    EXPECT_EQ(f.FService->Open(), csSuccess);
    EXPECT_EQ(f.FService->Open(), csAlreadyOpened);
    struct TCase { const char* name; int32_t opcode; QString inXml; int32_t status; };
    // The not-xml input closes its scannerID element with the inArgs end tag, so the parser fails
    // before any id lookup.
    const TCase cases[] = {
        {"enable", coScanEnable, fnScannerArgs(1), csSuccess},
        {"unknown scanner", coScanEnable, fnScannerArgs(2), csInvalidScannerId},
        {"unknown opcode", 1234, fnScannerArgs(1), csInvalidOpcode},
        {"not xml", coScanEnable, QStringLiteral("<inArgs><scannerID>1</inArgs>"), csMalformedInXml},
        {"host mode switch", coSwitchHostMode,
         fnScannerArgs(1, QStringLiteral("<cmdArgs><arg-string>XUA-45001-9</arg-string></cmdArgs>")),
         csOpcodeNotSupported},
        {"action without code", coSetAction, fnScannerArgs(1), csMalformedInXml},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.FService->ExecCommand(c.opcode, c.inXml, out), c.status) << c.name;
    EXPECT_EQ(f.FService->Close(), csSuccess);
    // Close mirrors Open: a second call reports csAlreadyClosed.
    EXPECT_EQ(f.FService->Close(), csAlreadyClosed);
}

TEST(ScannerService, ListAndPlugEventsCarryEveryScannerAsSnapiWithFreshIds)
{
    TFakeService f;
    // The model holds angle brackets to show that they come out escaped in the listing XML.
    f.FBackend->fnPlug({QStringLiteral("M<1>"), QStringLiteral("S1"), QStringLiteral("G1")});
    f.FService->Open();
    int32_t count = 0;
    QString xml;
    // The only plugged scanner gets id 1, and the list uses the same SNAPI scanner element as the
    // plug events.
    ASSERT_EQ(f.FService->GetScanners(count, xml), csSuccess);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(xml.contains(QStringLiteral("<scanner type=\"SNAPI\"><scannerID>1</scannerID>"
                                            "<modelnumber>M&lt;1&gt;</modelnumber>")))
        << xml.toStdString();

    // Before the events are registered nothing is reported.
    TScannerFakeDevice* second = f.FBackend->fnPlug({QStringLiteral("M2"), QStringLiteral("S2"), QStringLiteral("G2")});
    // The second scanner was plugged while no events were registered, so it reported nothing. It
    // still took id 2, as the detach event below shows.
    EXPECT_TRUE(f.FPnP.isEmpty());
    QString out;
    ASSERT_EQ(f.FService->ExecCommand(coRegisterForEvents, cRegisterBoth, out), csSuccess);
    f.FBackend->prPull(second);
    TScannerFakeDevice* third = f.FBackend->fnPlug({QStringLiteral("M3"), QStringLiteral("S3"), QStringLiteral("G3")});
    // There are exactly two events: the detach of id 2 and the attach of the third scanner.
    ASSERT_EQ(f.FPnP.size(), 2);
    EXPECT_EQ(f.FPnP.at(0).first, cPnPDetached);
    EXPECT_TRUE(f.FPnP.at(0).second.contains(QStringLiteral("<scannerID>2</scannerID>")));
    EXPECT_EQ(f.FPnP.at(1).first, cPnPAttached);
    // An id is not given again while the service lives.
    EXPECT_TRUE(f.FPnP.at(1).second.contains(QStringLiteral("<scanner type=\"SNAPI\"><scannerID>3</scannerID>")));

    // Code type 28 and the bytes A EA B0 80 come back as datatype 28 and a label listing each byte
    // as 0x plus two upper-case hex digits, the form fnLabelBytes in the serial tests reads back.
    third->prScan(28, QByteArray("A\xea\xb0\x80", 4));
    ASSERT_EQ(f.FScans.size(), 1);
    EXPECT_TRUE(f.FScans.first().contains(QStringLiteral("<scannerID>3</scannerID>")));
    EXPECT_TRUE(f.FScans.first().contains(QStringLiteral("<datatype>28</datatype>")));
    EXPECT_TRUE(f.FScans.first().contains(QStringLiteral("<datalabel>0x41 0xEA 0xB0 0x80</datalabel>")));
}

TEST(ScannerService, AttributeReplyAndWritesReachTheScanner)
{
    TFakeService f;
    TScannerFakeDevice* device = f.FBackend->fnPlug({QStringLiteral("M"), QStringLiteral("S"), QStringLiteral("G")});
    f.FService->Open();
    QString out;
    // Attribute 140 of a fresh fake device reads as a B value of 0 with permission 7.
    ASSERT_EQ(f.FService->ExecCommand(
                  coAttrGet, fnScannerArgs(1, QStringLiteral("<cmdArgs><arg-xml><attrib_list>140</attrib_list>"
                                                             "</arg-xml></cmdArgs>")),
                  out),
              csSuccess);
    EXPECT_TRUE(out.contains(QStringLiteral("<attrib_list><attribute><id>140</id><datatype>B</datatype>"
                                            "<permission>7</permission><value>0</value></attribute>")))
        << out.toStdString();
    const QString write = fnScannerArgs(1, QStringLiteral("<cmdArgs><arg-xml><attrib_list><attribute><id>140</id>"
                                                          "<datatype>B</datatype><value>2</value></attribute>"
                                                          "</attrib_list></arg-xml></cmdArgs>"));
    EXPECT_EQ(f.FService->ExecCommand(coAttrSet, write, out), csSuccess);
    // The store goes through ExecCommandAsync, which needs no output string; its record is
    // expected right after the call returns.
    EXPECT_EQ(f.FService->ExecCommandAsync(coAttrStore, write), csSuccess);
    // The device logs set and store separately in call order, and its value follows the last
    // write.
    EXPECT_EQ(device->fnRecords(), (QStringList{QStringLiteral("set 140=2"), QStringLiteral("store 140=2")}));
    EXPECT_EQ(device->fnValue(140), QStringLiteral("2"));
}

TEST(KeyboardScanner, TypedTextUpToEnterIsOneScanByTheUsLayout)
{
    int pipeEnds[2];
    // The read end is non-blocking, so reading what has been written never waits for more.
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK), 0);
    QStringList logged;
    // The path is only passed along with the descriptor; the lambda collects whatever the device
    // logs.
    TKeyboardScannerDevice device(pipeEnds[0], QStringLiteral("/dev/input/by-id/usb-scanner-event-kbd"),
                                  [&logged](const QString& text) { logged.append(text); });
    QList<QPair<int32_t, QByteArray>> decoded;
    int lost = 0;
    QObject::connect(&device, &TScannerDevice::sigDecoded,
                     [&decoded](int32_t codeType, const QByteArray& data) { decoded.append({codeType, data}); });
    QObject::connect(&device, &TScannerDevice::sigLost, [&lost] { ++lost; });

    // Typed while scanning is off: dropped.
    QByteArray records = fnKeyRecords(fnTap(KEY_X) + fnTap(KEY_ENTER));
    ASSERT_EQ(::write(pipeEnds[1], records.constData(), records.size()), records.size());
    // FIONREAD reports the bytes still unread in the pipe. Zero means the device has consumed
    // everything written so far, so its handling of those bytes is settled before the next step.
    const auto fnPipeEmpty = [&pipeEnds] {
        int waiting = 0;
        return ::ioctl(pipeEnds[0], FIONREAD, &waiting) == 0 && waiting == 0;
    };
    ASSERT_TRUE(fnWaitUntil(fnPipeEmpty));
    // Scanning is turned on only after the earlier X and Enter were read, so they cannot leak into
    // the scan below.
    ASSERT_EQ(device.fnSetScanning(true), csSuccess);
    // "Ab1-{" then Enter; a repeat types nothing, and one record is cut
    // between two writes.
    records = fnKeyRecords(QList<QPair<uint16_t, int32_t>>{{KEY_LEFTSHIFT, 1}} + fnTap(KEY_A)
                           + QList<QPair<uint16_t, int32_t>>{{KEY_LEFTSHIFT, 0}, {KEY_B, 1}, {KEY_B, 2}, {KEY_B, 0}}
                           + fnTap(KEY_1) + fnTap(KEY_MINUS)
                           + QList<QPair<uint16_t, int32_t>>{{KEY_RIGHTSHIFT, 1}} + fnTap(KEY_LEFTBRACE)
                           + QList<QPair<uint16_t, int32_t>>{{KEY_RIGHTSHIFT, 0}} + fnTap(KEY_KPENTER));
    // The cut falls five bytes into the second input_event, the EV_SYN after the shift press.
    // Waiting for the pipe to drain makes the device read that partial record before the rest
    // arrives.
    const int cut = static_cast<int>(sizeof(input_event)) + 5;
    ASSERT_EQ(::write(pipeEnds[1], records.constData(), cut), cut);
    ASSERT_TRUE(fnWaitUntil(fnPipeEmpty));
    ASSERT_EQ(::write(pipeEnds[1], records.constData() + cut, records.size() - cut), records.size() - cut);
    // Shift held over A gives an upper-case A. B held with value 2 adds no second b. Right shift
    // turns the left brace into {. Keypad Enter ends the scan without adding a character.
    ASSERT_TRUE(fnWaitUntil([&] { return decoded.size() == 1; }));
    // Keyboard scans are reported as code type 28, the same value the serial scanner's 0x1C prefix
    // gives.
    EXPECT_EQ(decoded.at(0).first, 28);
    EXPECT_EQ(decoded.at(0).second, QByteArray("Ab1-{"));

    // No beeper or LED: taken as done, logged once.
    EXPECT_EQ(device.fnAction(0), csSuccess);
    EXPECT_EQ(device.fnAction(43), csSuccess);
    // Two actions but only one log line: the missing hardware is reported once.
    EXPECT_EQ(logged.size(), 1);

    ::close(pipeEnds[1]);
    // Closing the write end gives the reader end of file, which the device reports as exactly one
    // sigLost.
    EXPECT_TRUE(fnWaitUntil([&] { return lost == 1; }));
}

TEST(KeyboardScanner, AttributesLiveInTheLocalStore)
{
    // /dev/null gives a valid descriptor that never delivers data, and no logger is passed.
    TKeyboardScannerDevice device(::open("/dev/null", O_RDONLY | O_CLOEXEC), QStringLiteral("/dev/null"), {});
    TScannerAttribute attribute;
    // Attribute 1118 starts at 0, and a stored 180 is read back from the same local store. An id
    // the store does not know fails with csDeviceFailed.
    ASSERT_EQ(device.fnGetAttribute(1118, attribute), csSuccess);
    EXPECT_EQ(attribute.Value, QStringLiteral("0"));
    EXPECT_EQ(device.fnSetAttribute({1118, QStringLiteral("W"), {}, QStringLiteral("180")}, true), csSuccess);
    ASSERT_EQ(device.fnGetAttribute(1118, attribute), csSuccess);
    EXPECT_EQ(attribute.Value, QStringLiteral("180"));
    EXPECT_EQ(device.fnGetAttribute(9999, attribute), csDeviceFailed);
}

TEST(DeviceMonitor, ReadsTheDeviceManagersAndTheKernelsAnnouncements)
{
    // The property block is NUL-separated KEY=VALUE strings, and sizeof includes the final NUL, so
    // the last value is terminated too.
    static constexpr char cProperties[] = "ACTION=add\0SUBSYSTEM=tty\0DEVNAME=/dev/ttyACM0\0"
                                          "DEVLINKS=/dev/serial/by-id/usb-scan-if00 /dev/serial/by-path/x";
    const QByteArray properties(cProperties, sizeof(cProperties));
    // The udev framing starts with the eight-byte libudev prefix, its own NUL included.
    QByteArray udev("libudev\0", 8);
    // The header has four 32-bit fields. The first is a fixed marker, and the last is the property
    // block length. The two 40s match where the padding places the properties: 8 prefix bytes plus
    // 16 header bytes leave 16 zero bytes to reach offset 40.
    const uint32_t header[4] = {0xcafe1dea, 40, 40, static_cast<uint32_t>(properties.size())};
    udev.append(reinterpret_cast<const char*>(header), sizeof(header));
    udev.append(QByteArray(40 - udev.size(), '\0'));
    udev.append(properties);
    // A kernel message starts with an action@path line before the same kind of properties, and its
    // DEVNAME lacks the /dev prefix.
    static constexpr char cKernel[] = "remove@/devices/x/ttyACM0\0ACTION=remove\0SUBSYSTEM=tty\0DEVNAME=ttyACM0";
    const QByteArray kernel(cKernel, sizeof(cKernel));
    struct TCase { const char* name; QByteArray message; bool parsed; const char* action; const char* devName; };
    // Cutting the udev message to 60 bytes keeps the header but leaves the properties it describes
    // running past the end, so the parse reports failure.
    const TCase cases[] = {
        {"udev framing", udev, true, "add", "/dev/ttyACM0"},
        {"kernel message, bare device name", kernel, true, "remove", "/dev/ttyACM0"},
        {"udev header pointing past the end", udev.left(60), false, "", ""},
        {"neither", QByteArray("hello"), false, "", ""},
    };
    for (const auto& c : cases) {
        TDeviceEvent event;
        ASSERT_EQ(TDeviceMonitor::fnParse(c.message, event), c.parsed) << c.name;
        if (!c.parsed)
            continue;
        EXPECT_EQ(event.Action, QLatin1String(c.action)) << c.name;
        EXPECT_EQ(event.Subsystem, QStringLiteral("tty")) << c.name;
        // The bare ttyACM0 from the kernel is returned as /dev/ttyACM0, the same form udev gives.
        EXPECT_EQ(event.DevName, QLatin1String(c.devName)) << c.name;
    }
    TDeviceEvent event;
    ASSERT_TRUE(TDeviceMonitor::fnParse(udev, event));
    // DEVLINKS is split on spaces into separate paths.
    EXPECT_EQ(event.DevLinks, (QStringList{QStringLiteral("/dev/serial/by-id/usb-scan-if00"),
                                           QStringLiteral("/dev/serial/by-path/x")}));
}

TEST(ScannerBackend, OnlyCharacterDevicesBelowDevCount)
{
    TTestDir dir;
    QFile file(dir.fnFile(QStringLiteral("port")));
    // Opening for writing creates the plain file, so that case tests a file that exists.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    struct TCase { const char* name; QString path; bool counts; };
    for (const auto& c : {TCase{"null device", QStringLiteral("/dev/null"), true},
                          TCase{"plain file", dir.fnFile(QStringLiteral("port")), false},
                          TCase{"folder below /dev", QStringLiteral("/dev/"), false},
                          TCase{"missing", QStringLiteral("/dev/no-such-scanner"), false}})
        EXPECT_EQ(fnIsCharacterDevice(c.path), c.counts) << c.name;
}
