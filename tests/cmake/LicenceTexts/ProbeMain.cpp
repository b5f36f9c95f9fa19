/*
 * Returns 0 only when the licence table resource exists once the probe has brought the resources
 * in, and 1 otherwise.
 */
#include <QFile>

void prInitLicenceProbe();

int main()
{
    prInitLicenceProbe();
    return QFile::exists(QStringLiteral(":/licences/table")) ? 0 : 1;
}
