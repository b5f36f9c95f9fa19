#include "Platform/ThreadCrypto.h"

#include <openssl/crypto.h>

void prReleaseThreadCryptoState()
{
    OPENSSL_thread_stop();
}
