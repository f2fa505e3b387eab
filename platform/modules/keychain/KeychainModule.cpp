// The keychain module itself: its own shared object, loaded by ModuleLoader.
#include "platform/modules/keychain/KeychainModuleApi.h"

#include <QObject>
#include <qt6keychain/keychain.h>

namespace {

// Turns a finished job's error into one of the module's four results. Both a missing backend and
// an unimplemented call become Unavailable, so a caller can tell "no secret service" apart from a
// request that failed. Any error not listed here becomes Failed.
KeychainModuleApi::Result resultOf(const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return KeychainModuleApi::Result::Ok;
    case QKeychain::EntryNotFound:
        return KeychainModuleApi::Result::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return KeychainModuleApi::Result::Unavailable;
    default:
        return KeychainModuleApi::Result::Failed;
    }
}

class Module final : public KeychainModuleApi
{
public:
    void read(const QString& service, const QString& name, QObject* owner, ReadDone done) override
    {
        // The job is a child of `owner`, so deleting `owner` deletes an unfinished job with it.
        // With auto-delete on, a job that finishes removes itself after `finished` has been
        // delivered.
        auto* job = new QKeychain::ReadPasswordJob(service, owner);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(name);
        // `owner` is the connection's context, so `done` is never called once `owner` is
        // destroyed. The callback is moved into the lambda, and the caller's copy is left empty.
        QObject::connect(
            job, &QKeychain::Job::finished, owner, [done = std::move(done)](QKeychain::Job* ended) {
                auto* reading = static_cast<QKeychain::ReadPasswordJob*>(ended);
                const Result result = resultOf(*reading);
                // Bytes are handed on only for Ok; NotFound, Unavailable and Failed all pass an
                // empty array.
                done(result, result == Result::Ok ? reading->binaryData() : QByteArray());
            });
        job->start();
    }

    void write(const QString& service, const QString& name, const QByteArray& data, QObject* owner,
        WriteDone done) override
    {
        auto* job = new QKeychain::WritePasswordJob(service, owner);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(name);
        job->setBinaryData(data);
        QObject::connect(job, &QKeychain::Job::finished, owner,
            [done = std::move(done)](QKeychain::Job* ended) { done(resultOf(*ended)); });
        job->start();
    }
};

} // namespace

// Exported under the name in DUV_KEYCHAIN_MODULE_ENTRY. The function-local static is built on the
// first call, and every later call returns that same object until the process exits.
extern "C" Q_DECL_EXPORT KeychainModuleApi* duvKeychainModule()
{
    static Module module;
    return &module;
}
