/*
 * Makes the sharing token from sixteen random bytes written as hex, and compares a named token
 * against it by reading every byte whatever it finds.
 */
#include "share/ShareToken.h"

#include <QRandomGenerator>

#include <array>
#include <cstdint>

namespace share {

QByteArray newShareToken()
{
    std::array<quint32, 4> bits{};
    QRandomGenerator::system()->fillRange(bits.data(), bits.size());
    return QByteArray(reinterpret_cast<const char*>(bits.data()), sizeof bits).toHex();
}

bool sameToken(QByteArrayView named, QByteArrayView token)
{
    // Unequal lengths or an empty token answer false at once, so an empty token is never matched.
    if (named.size() != token.size() || token.isEmpty()) return false;
    unsigned difference = 0;
    for (qsizetype i = 0; i < token.size(); ++i)
        difference |= static_cast<unsigned char>(named[i] ^ token[i]);
    return difference == 0;
}

} // namespace share
