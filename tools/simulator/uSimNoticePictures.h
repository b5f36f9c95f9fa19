#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "tools/simulator/uServiceSimulator.h"

// The pictures of the service's notices, served by GET under "/notice/":
// PNG and JPG pictures 760, 761 and 1,600 pixels wide, a GIF, one that
// stalls after half its bytes and one of 11 MB. nullopt for other paths.
std::optional<TSimReply> fnNoticePicture(const TSimRequest& request);

// The address of a notice picture on the simulator of that base address.
QString fnNoticePictureUrl(const QString& baseUrl, const QString& name);
