#pragma once

#include <QJsonObject>
#include <QString>

class DemoCall;

// Opening sessions and the parts of a session reply, shared by sign-in,
// sign-up, guest start and keep-alive.
namespace DemoSessions {
// A new random token for the user (0: a guest), stored with its expiry.
QString open(DemoCall& call, qint64 userId);
// The "client" part: what the app learns about the servers.
QJsonObject clientPart(const DemoCall& call);
// The "session" part of a member's sign-in.
QJsonObject sessionPart(DemoCall& call, qint64 userId, const QString& token);
// A Base64 password field decoded; malformed text fails with 400/2009.
QString decodePassword(const QString& base64);
}
