/*
 * Turns a stream failure into a choice of whether to try again and into a readable line.
 * allowsReconnect() lets connection, timeout, binding and protocol faults retry, a refused
 * authentication only with the temporary-auth-failure condition, and a server stream error unless
 * its condition is in a fixed list of final ones. None and both encryption kinds never retry.
 * describe() builds its text from kindName().
 */
#include "platform/xmpp/XmppStreamError.h"

#include <QStringList>

bool XmppStreamError::allowsReconnect() const
{
    switch (kind) {
    case Kind::ConnectionFailed:
    case Kind::ConnectionLost:
    case Kind::Timeout:
    case Kind::BindFailed:
    case Kind::ProtocolError:
        return true;
    case Kind::AuthenticationFailed:
        return condition == u"temporary-auth-failure";
    case Kind::StreamError: {
        static const QStringList kFinal = {
            QStringLiteral("conflict"),
            QStringLiteral("not-authorized"),
            QStringLiteral("host-unknown"),
            QStringLiteral("host-gone"),
            QStringLiteral("see-other-host"),
            QStringLiteral("unsupported-version"),
            QStringLiteral("invalid-namespace"),
            QStringLiteral("improper-addressing"),
        };
        // For example "conflict" or "see-other-host" answer false, while "policy-violation"
        // answers true.
        return !kFinal.contains(condition);
    }
    case Kind::None:
    case Kind::TlsUnavailable:
    case Kind::TlsFailed:
        return false;
    }
    // Reached only for a value outside the enum's listed kinds.
    return false;
}

QString XmppStreamError::kindName(Kind kind)
{
    switch (kind) {
    case Kind::None:
        return QStringLiteral("closed");
    case Kind::ConnectionFailed:
        return QStringLiteral("connection failed");
    case Kind::ConnectionLost:
        return QStringLiteral("connection lost");
    case Kind::Timeout:
        return QStringLiteral("timeout");
    case Kind::TlsUnavailable:
        return QStringLiteral("encryption unavailable");
    case Kind::TlsFailed:
        return QStringLiteral("encryption failed");
    case Kind::AuthenticationFailed:
        return QStringLiteral("authentication failed");
    case Kind::BindFailed:
        return QStringLiteral("binding failed");
    case Kind::StreamError:
        return QStringLiteral("stream error");
    case Kind::ProtocolError:
        return QStringLiteral("protocol error");
    }
    return {};
}

QString XmppStreamError::describe() const
{
    // Example: kind StreamError, condition "conflict" and text "replaced" give "stream error
    // (conflict): replaced"; an empty part is left out with its separator.
    QString result = kindName(kind);
    if (!condition.isEmpty())
        result += QStringLiteral(" (%1)").arg(condition);
    if (!text.isEmpty())
        result += QStringLiteral(": ") + text;
    return result;
}
