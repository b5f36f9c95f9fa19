/*
 * Wraps the cipher routines with the access-number key and checks what comes out, so a decipher
 * that yields anything but six digits counts as no number.
 */
#include "uAccessNumber.h"

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uGlobal.h"

namespace {

constexpr qsizetype cAccessNumberLength = 6;

} // namespace

QString fnAccessNumberKey(const QString& bizRegNo)
{
    // left(10) takes the whole text when the business number is shorter than 10 characters.
    return bizRegNo.left(10) + gMacKey.fnGet();
}

QString fnEncryptAccessNo(const QString& accessNo, const QString& bizRegNo)
{
    return fnEncryptString(accessNo, fnAccessNumberKey(bizRegNo));
}

QString fnDecryptAccessNo(const QString& cipherText, const QString& bizRegNo)
{
    if (cipherText.isEmpty())
        return QString();
    const QString accessNo = fnDecryptString(cipherText, fnAccessNumberKey(bizRegNo));
    return fnIsAccessNumber(accessNo) ? accessNo : QString();
}

bool fnIsAccessNumber(const QString& text)
{
    if (text.size() != cAccessNumberLength)
        return false;
    for (const QChar character : text)
        if (character < u'0' || character > u'9')
            return false;
    return true;
}
