#pragma once

// Where the players' devices reach the master's machine: its network addresses, and the page's
// address at each.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

namespace share {

// Every address of the machine's running network interfaces but the loopback ones, IPv4 first:
// the ones a phone on the same network opens. IPv6 link-local addresses are left out, since a
// browser's address bar cannot name the interface they belong to.
QList<QHostAddress> networkAddresses();

// "http://192.168.1.20:8731/t/<token>"; an IPv6 address in brackets.
QString pageAddress(const QHostAddress& host, quint16 port, const QByteArray& token);

// The page's path on the server, "/t/<token>".
QByteArray pagePath(const QByteArray& token);

} // namespace share
