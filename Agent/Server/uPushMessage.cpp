/*
 * Screens and classifies messages pushed to the agent, and names its push topic, queue and
 * websocket log files. fnPushMessageRefusal gives a refusal text for a body that is too large or
 * too deeply nested, and an empty string otherwise. fnReadPushMessage maps the header's
 * serviceCode to a TPushAction. The update, restart and kill commands act only when
 * bizid_MacAddress equals this device's identity. A business-status message sent by this device is
 * ignored, and any unknown code counts as an order.
 */
#include "uPushMessage.h"

#include <QFileInfo>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uJSONSetting.h"

namespace {

const QString cForceUpdate = QStringLiteral("!PCAUPDATE");
const QString cRestart = QStringLiteral("!PCAREDO");
const QString cKill = QStringLiteral("!PCAKILL");
const QString cSocketTestEcho = QStringLiteral("OTSIFFMT9099");
const QString cIgnoredNotice = QStringLiteral("OTSIFFMT8001");
const QString cBizStatus = QStringLiteral("OTSIFFMT1001");
const QString cRiderCallAlert = QStringLiteral("OTSIFFMT7002");

// A command acts only on the device it names.
TPushAction fnForThisDevice(TPushAction action, const QString& addressee, const QString& deviceIdentity)
{
    return addressee == deviceIdentity ? action : paIgnore;
}

} // namespace

QString fnPushMessageRefusal(QByteArrayView body)
{
    const int depth = fnJsonNestingDepth(body);
    // Both limits must hold. The depth is measured on the raw bytes, without parsing them.
    if (body.size() <= cMaxPushMessageBytes && depth <= cMaxJsonDepth)
        return {};
    return QStringLiteral("Pushed message refused unread: %1 bytes, nesting depth %2 (limits %3 bytes, depth %4).")
        .arg(body.size())
        .arg(depth)
        .arg(cMaxPushMessageBytes)
        .arg(cMaxJsonDepth);
}

QString fnPushLogText(const QString& text)
{
    if (text.size() <= cMaxLoggedPushChars)
        return text;
    // A character outside the basic plane is not cut in half.
    const qsizetype cut = text.at(cMaxLoggedPushChars - 1).isHighSurrogate() ? cMaxLoggedPushChars - 1
                                                                              : cMaxLoggedPushChars;
    return text.left(cut) + QStringLiteral(" ... (%1 characters in all)").arg(text.size());
}

TPushMessage fnReadPushMessage(const QString& text, const QString& deviceIdentity)
{
    TPushMessage message;
    // Parsing without exceptions: text that is not JSON is discarded, and valid JSON other than an
    // object is also paNotJson.
    const TJson json = TJson::parse(text.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        message.FAction = paNotJson;
        return message;
    }
    const auto header = json.find("dataHeader");
    if (header == json.end() || !header->is_object()) {
        message.FAction = paNoHeader;
        return message;
    }
    const QString code = fnGetJsonString(*header, QStringLiteral("serviceCode"));
    const QString addressee = fnGetJsonString(*header, QStringLiteral("bizid_MacAddress"));
    const QString requester = fnGetJsonString(*header, QStringLiteral("req_bizid"));
    message.FServiceCode = code;

    // An empty code is ignored before any other code is compared.
    if (code.isEmpty() || code == cIgnoredNotice)
        message.FAction = paIgnore;
    else if (code == cForceUpdate)
        message.FAction = fnForThisDevice(paForceUpdate, addressee, deviceIdentity);
    else if (code == cRestart)
        message.FAction = fnForThisDevice(paRestart, addressee, deviceIdentity);
    else if (code == cKill)
        message.FAction = fnForThisDevice(paKill, addressee, deviceIdentity);
    else if (code == cSocketTestEcho)
        message.FAction = paSocketTestEcho;
    else if (code == cBizStatus)
        message.FAction = requester == deviceIdentity ? paIgnore : paBizStatus;
    else if (code == cRiderCallAlert) {
        message.FAction = paRiderCallAlert;
        const auto body = json.find("dataBody");
        // FRiderCallNoti keeps its default unless the member is present; only "1" sets it true.
        if (body != json.end() && body->is_object() && body->contains("pca_rider_call_noti_yn"))
            message.FRiderCallNoti = fnGetJsonString(*body, QStringLiteral("pca_rider_call_noti_yn")) == QLatin1String("1");
    } else
        message.FAction = paOrder;
    return message;
}

QString fnPushTopicDestination(const QString& deviceIdentity)
{
    return QStringLiteral("/topic/") + deviceIdentity;
}

QString fnPushQueueName(const QString& deviceIdentity, int32_t queueSeq)
{
    // For example, identity "ABC" with sequence 3 gives "pca-ABC_3".
    return QStringLiteral("pca-%1_%2").arg(deviceIdentity).arg(queueSeq);
}

QString fnPickWsLogFileName(const QString& folder, const QString& day)
{
    QString name = QStringLiteral("WS_%1.log").arg(day);
    // The folder is joined directly to the name, so it must end with a separator. Taken names are
    // skipped in turn: WS_D.log, then WS_D_1.log, WS_D_2.log and so on.
    for (int n = 1; QFileInfo::exists(folder + name); ++n)
        name = QStringLiteral("WS_%1_%2.log").arg(day).arg(n);
    return name;
}

QString fnWsLogFileDay(const QString& fileName)
{
    // The day is the 8 characters after "WS_", or fewer for a shorter name. Names without the
    // prefix give the empty string.
    return fileName.startsWith(QLatin1String("WS_")) ? fileName.mid(3, 8) : QString();
}
