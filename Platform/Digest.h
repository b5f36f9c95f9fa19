#pragma once

#include <QByteArray>
#include <QString>

// SHA-256 of the bytes as 64 lower-case hexadecimal digits.
QString fnSha256Hex(const QByteArray& bytes);
