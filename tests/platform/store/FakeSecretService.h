#pragma once

#include "platform/store/SecretBackend.h"

#include <QMap>
#include <QTimer>
#include <memory>

// A secret service in memory that outlives the backends talking to it (as the
// desktop's service outlives the app). Answers come from the event loop, like a
// real service's; `silent` keeps them from coming at all.
struct FakeSecretService
{
    bool available = true;
    bool refuseWrites = false;
    bool silent = false;
    QMap<QString, QByteArray> entries;
    int writes = 0;
};

class FakeSecretBackend final : public SecretBackend
{
public:
    explicit FakeSecretBackend(std::shared_ptr<FakeSecretService> service)
        : m_service(std::move(service))
    { }

    void read(const QString& name, ReadDone done) override
    {
        if (m_service->silent)
            return;
        auto service = m_service;
        QTimer::singleShot(0, [service, name, done] {
            if (!service->available)
                done(Result::Unavailable, {});
            else if (!service->entries.contains(name))
                done(Result::NotFound, {});
            else
                done(Result::Ok, service->entries.value(name));
        });
    }

    void write(const QString& name, const QByteArray& data, WriteDone done) override
    {
        if (m_service->silent)
            return;
        auto service = m_service;
        QTimer::singleShot(0, [service, name, data, done] {
            ++service->writes;
            if (!service->available || service->refuseWrites) {
                done(service->available ? Result::Failed : Result::Unavailable);
                return;
            }
            service->entries.insert(name, data);
            done(Result::Ok);
        });
    }

private:
    std::shared_ptr<FakeSecretService> m_service;
};
