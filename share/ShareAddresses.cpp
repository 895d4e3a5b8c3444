/*
 * Lists the addresses players can open and builds the page's address from one of them. Interfaces
 * that are down, not running or loopback are skipped. Within each interface, null, loopback,
 * repeated and IPv6 link-local addresses are skipped. A stable partition then puts IPv4 first,
 * keeping the order found within each family.
 */
#include "share/ShareAddresses.h"

#include <QNetworkInterface>

#include <algorithm>

namespace share {

QList<QHostAddress> networkAddresses()
{
    QList<QHostAddress> addresses;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            // The contains check keeps an address that two interfaces report from appearing twice.
            if (ip.isNull() || ip.isLoopback() || addresses.contains(ip)) continue;
            if (ip.protocol() == QAbstractSocket::IPv6Protocol && ip.isLinkLocal()) continue;
            addresses.append(ip);
        }
    }
    std::stable_partition(addresses.begin(), addresses.end(), [](const QHostAddress& a) {
        return a.protocol() == QAbstractSocket::IPv4Protocol;
    });
    return addresses;
}

QString pageAddress(const QHostAddress& host, quint16 port, const QByteArray& token)
{
    // The brackets keep the address's colons apart from the port's, as in "[2001:db8::5]:8731".
    const QString name = host.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + host.toString() + QLatin1Char(']')
                             : host.toString();
    return QStringLiteral("http://%1:%2%3")
        .arg(name)
        .arg(port)
        .arg(QString::fromLatin1(pagePath(token)));
}

QByteArray pagePath(const QByteArray& token)
{
    return "/t/" + token;
}

} // namespace share
