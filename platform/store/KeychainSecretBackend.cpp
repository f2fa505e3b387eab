#include "platform/store/KeychainSecretBackend.h"

#include <qt6keychain/keychain.h>

namespace {

SecretBackend::Result resultOf(const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return SecretBackend::Result::Ok;
    case QKeychain::EntryNotFound:
        return SecretBackend::Result::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return SecretBackend::Result::Unavailable;
    default:
        return SecretBackend::Result::Failed;
    }
}

} // namespace

KeychainSecretBackend::KeychainSecretBackend(QObject* parent)
    : QObject(parent)
{ }

void KeychainSecretBackend::read(const QString& name, ReadDone done)
{
    auto* job = new QKeychain::ReadPasswordJob(kService, this);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(name);
    connect(job, &QKeychain::Job::finished, this, [done = std::move(done)](QKeychain::Job* ended) {
        auto* reading = static_cast<QKeychain::ReadPasswordJob*>(ended);
        const Result result = resultOf(*reading);
        done(result, result == Result::Ok ? reading->binaryData() : QByteArray());
    });
    job->start();
}

void KeychainSecretBackend::write(const QString& name, const QByteArray& data, WriteDone done)
{
    auto* job = new QKeychain::WritePasswordJob(kService, this);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(name);
    job->setBinaryData(data);
    connect(job, &QKeychain::Job::finished, this,
        [done = std::move(done)](QKeychain::Job* ended) { done(resultOf(*ended)); });
    job->start();
}
