#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace share {

// 128 bits from the system's generator, as 32 lower-case hexadecimal digits: the secret part of
// the address the players open. A new one for every start of sharing.
QByteArray newShareToken();

// Whether a device named the current token, in a time that does not depend on where the two
// first differ, so that no one on the network learns the token a digit at a time.
bool sameToken(QByteArrayView named, QByteArrayView token);

} // namespace share
