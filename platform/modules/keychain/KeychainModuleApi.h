#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QObject;

// What the keychain module (duv-keychain, QtKeychain behind it) offers: one entry
// of bytes per name in the desktop's secret service. Header-only and free of the
// app's own classes.
class KeychainModuleApi
{
public:
    enum class Result {
        Ok,
        NotFound,
        Unavailable, // no secret service to talk to
        Failed,
    };
    using ReadDone = std::function<void(Result result, const QByteArray& data)>;
    using WriteDone = std::function<void(Result result)>;

    virtual ~KeychainModuleApi() = default;

    // Each answers later, on the calling thread's event loop, unless `owner` (the
    // parent of the job) is gone by then. The plain-file fallback stays off.
    virtual void read(const QString& service, const QString& name, QObject* owner, ReadDone done)
        = 0;
    virtual void write(const QString& service, const QString& name, const QByteArray& data,
        QObject* owner, WriteDone done)
        = 0;
};

extern "C" using DuvKeychainModuleEntry = KeychainModuleApi* (*)();
#define DUV_KEYCHAIN_MODULE_ENTRY "duvKeychainModule"
