#pragma once

#include <QMetaType>
#include <QString>

// Why a stream failed or ended. Kind None is a close the app asked for.
struct XmppStreamError
{
    enum class Kind {
        None,
        ConnectionFailed, // no TCP connection (refused, unreachable, name not found)
        ConnectionLost, // the connection or the server's stream ended unexpectedly
        Timeout, // the stream was not ready in time
        TlsUnavailable, // the server offers no encryption; we never authenticate in clear
        TlsFailed, // handshake or certificate check failed
        AuthenticationFailed, // SASL refused, or the server could not prove itself
        BindFailed, // resource binding or session establishment refused
        StreamError, // the server sent a stream error (condition holds its name)
        ProtocolError, // the server sent what we cannot accept (condition: the one we sent)
    };

    Kind kind = Kind::None;
    QString condition; // e.g. "conflict", "not-authorized", "policy-violation"
    QString text; // human-readable detail, never holds a secret

    [[nodiscard]] bool isError() const { return kind != Kind::None; }
    // Whether trying again later can help. Not after a refused password, a session
    // taken over by another login of the same address (two clients would evict each
    // other forever), or a server that fails our security checks.
    [[nodiscard]] bool allowsReconnect() const;
    [[nodiscard]] QString describe() const;
    [[nodiscard]] static QString kindName(Kind kind);
};

Q_DECLARE_METATYPE(XmppStreamError)
