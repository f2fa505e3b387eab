#pragma once

#include "platform/kit/Broadcasts.h"

#include <QLatin1String>
#include <QVariant>
#include <functional>

// A typed handle on one named broadcast of Broadcasts: the name is spelt once, where
// the handle is declared, and the payload type is fixed, so a sender and its
// observers cannot disagree on either.
//
//   inline constexpr Broadcast<qint64> kProfileUpdate { "QXProfileUpdateNotification" };
//   kProfileUpdate.observe(this, [this](qint64 userId) { ... });
//   kProfileUpdate.post(AppAccount::account().id());
//
// Broadcast<void> carries nothing. The payload type only has to be complete where
// post() or observe() is used.
// What every handle shares: the name, and observing or removing without the payload.
class BroadcastName
{
public:
    constexpr explicit BroadcastName(const char* name)
        : m_name(name)
    { }

    [[nodiscard]] constexpr QLatin1String name() const { return m_name; }

    /// Registers `handler`, which does not read the payload, for as long as `observer`
    /// lives (see Broadcasts::observe).
    Broadcasts::Token observeAny(QObject* observer, std::function<void()> handler) const
    {
        return Broadcasts::observe(QString(m_name), observer,
            [handler = std::move(handler)](const QVariant&) { handler(); });
    }

    void remove(QObject* observer) const { Broadcasts::remove(observer, QString(m_name)); }
    [[nodiscard]] int observerCount() const { return Broadcasts::observerCount(QString(m_name)); }

protected:
    QLatin1String m_name;
};

template <typename Payload> class Broadcast final : public BroadcastName
{
public:
    using Handler = std::function<void(const Payload& payload)>;

    constexpr explicit Broadcast(const char* name)
        : BroadcastName(name)
    { }

    void post(const Payload& payload) const
    {
        Broadcasts::post(QString(m_name), QVariant::fromValue(payload));
    }

    /// Registers `handler` for as long as `observer` lives (see Broadcasts::observe).
    Broadcasts::Token observe(QObject* observer, Handler handler) const
    {
        return Broadcasts::observe(
            QString(m_name), observer, [handler = std::move(handler)](const QVariant& object) {
                handler(object.value<Payload>());
            });
    }
};

template <> class Broadcast<void> final : public BroadcastName
{
public:
    constexpr explicit Broadcast(const char* name)
        : BroadcastName(name)
    { }

    void post() const { Broadcasts::post(QString(m_name)); }

    Broadcasts::Token observe(QObject* observer, std::function<void()> handler) const
    {
        return observeAny(observer, std::move(handler));
    }
};
