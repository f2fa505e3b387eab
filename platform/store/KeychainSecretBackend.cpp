/*
 * Adapts the loaded keychain module to SecretBackend, translating its results and passing this
 * object to the module with each job. When the module cannot be loaded, each call is answered
 * Unavailable through a queued invocation on this object, so the callback never runs inside read()
 * or write() and is dropped with the object if it is destroyed first.
 */
#include "platform/store/KeychainSecretBackend.h"

#include "platform/modules/ModuleLoader.h"
#include "platform/modules/keychain/KeychainModuleApi.h"

namespace {

KeychainModuleApi* keychain()
{
    // Looked up on every read and write rather than cached here.
    return ModuleLoader::module<KeychainModuleApi>(
        "duv-keychain", DUV_KEYCHAIN_MODULE_ENTRY, "secrets stay in the app's own file");
}

SecretBackend::Result resultOf(KeychainModuleApi::Result result)
{
    // The cases map one to one onto SecretBackend's results.
    switch (result) {
    case KeychainModuleApi::Result::Ok:
        return SecretBackend::Result::Ok;
    case KeychainModuleApi::Result::NotFound:
        return SecretBackend::Result::NotFound;
    case KeychainModuleApi::Result::Unavailable:
        return SecretBackend::Result::Unavailable;
    case KeychainModuleApi::Result::Failed:
        break;
    }
    // Reached for Failed and for any value outside the listed cases.
    return SecretBackend::Result::Failed;
}

} // namespace

KeychainSecretBackend::KeychainSecretBackend(QObject* parent)
    : QObject(parent)
{ }

void KeychainSecretBackend::read(const QString& name, ReadDone done)
{
    KeychainModuleApi* api = keychain();
    if (!api) {
        // Answered later like a service that is not there.
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done(Result::Unavailable, {}); },
            Qt::QueuedConnection);
        return;
    }
    // This object is passed along with the job; the callback only converts the result before
    // handing it on.
    api->read(kService, name, this,
        [done = std::move(done)](KeychainModuleApi::Result result, const QByteArray& data) {
            done(resultOf(result), data);
        });
}

void KeychainSecretBackend::write(const QString& name, const QByteArray& data, WriteDone done)
{
    KeychainModuleApi* api = keychain();
    if (!api) {
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done(Result::Unavailable); }, Qt::QueuedConnection);
        return;
    }
    api->write(kService, name, data, this,
        [done = std::move(done)](KeychainModuleApi::Result result) { done(resultOf(result)); });
}
