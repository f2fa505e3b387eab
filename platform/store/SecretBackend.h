#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// A place other than its own file where SecretStore keeps its secrets: one entry of
// bytes under one name. Every answer arrives later, on the main thread; nothing here
// blocks or logs what it carries.
class SecretBackend
{
public:
    enum class Result {
        Ok,
        NotFound, // the service runs and holds no such entry
        Unavailable, // no service to talk to (headless machines, CI)
        Failed, // the service refused or broke down
    };
    using ReadDone = std::function<void(Result result, const QByteArray& data)>;
    using WriteDone = std::function<void(Result result)>;

    virtual ~SecretBackend() = default;

    virtual void read(const QString& name, ReadDone done) = 0;
    virtual void write(const QString& name, const QByteArray& data, WriteDone done) = 0;
};
