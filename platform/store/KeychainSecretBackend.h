#pragma once

#include "platform/store/SecretBackend.h"

#include <QObject>

// The desktop's secret service through the keychain module (QtKeychain: the
// freedesktop Secret Service, KWallet, ...), entries under the service "duv". The
// plain-file fallback stays off: without a service, or without the module, the
// answer is Unavailable and SecretStore keeps its own owner-only file. Jobs run
// asynchronously and answer on the main thread; an answer due after the backend is
// gone is dropped.
class KeychainSecretBackend final : public QObject, public SecretBackend
{
    Q_OBJECT

public:
    static inline const QString kService = QStringLiteral("duv");

    explicit KeychainSecretBackend(QObject* parent = nullptr);

    void read(const QString& name, ReadDone done) override;
    void write(const QString& name, const QByteArray& data, WriteDone done) override;
};
