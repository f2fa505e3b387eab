/*
 * Reports network reachability from three inputs in order of precedence: a manual value, a
 * SystemNetwork backend, then a fallback. The Source chosen at construction decides when the
 * backend attaches: at once, after kLaterBackendDelayMs, or on demand from a late status() read or
 * a statusChanged connection. Each change to an input goes through refresh(), which recomputes
 * status() and emits statusChanged only when the result differs from m_last.
 */
#include "platform/device/Reachability.h"

#include "platform/base/SingletonResets.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QMetaMethod>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace {

QPointer<Reachability>& sharedInstance()
{
    SingletonResets::addOnce<&Reachability::resetForTests>();
    // A QPointer reads null once the instance is deleted, so shared() then creates a new one.
    static QPointer<Reachability> instance;
    return instance;
}

} // namespace

Reachability::Reachability(Source source, QObject* parent)
    : QObject(parent)
    , m_followsSystem(source != Source::Manual)
    , m_loadsOnDemand(source == Source::OnDemand)
{
    m_age.start();
    if (source == Source::System)
        attachSystemBackend();
    else if (source == Source::SystemLater)
        QTimer::singleShot(kLaterBackendDelayMs, this, &Reachability::attachSystemBackend);
    // Seeding m_last here means refresh() emits only changes that happen after construction.
    m_last = status();
}

void Reachability::attachSystemBackend()
{
    if (!m_followsSystem || m_system)
        return;
    auto system = std::make_unique<SystemNetwork>();
    // An unreadable backend is dropped and the fallback keeps answering. m_system stays null, so a
    // later call may try again.
    if (!system->isReadable())
        return;
    m_system = std::move(system);
    connect(m_system.get(), &SystemNetwork::linkChanged, this, &Reachability::refresh);
    refresh();
}

Reachability::~Reachability() = default;

Reachability& Reachability::shared()
{
    QPointer<Reachability>& instance = sharedInstance();
    if (!instance)
        instance = new Reachability(Source::OnDemand, QCoreApplication::instance());
    return *instance;
}

void Reachability::resetForTests()
{
    delete sharedInstance().data();
    sharedInstance() = nullptr;
}

Reachability::Status Reachability::status() const
{
    if (m_manual)
        return *m_manual;
    // QElapsedTimer::hasExpired(t) is true only past t, so the limit of 1999 means at least 2000
    // ms. A read at 1999 ms answers the fallback; a read at 2000 ms attaches the backend.
    if (!m_system && m_loadsOnDemand && !m_demandTried
        && m_age.hasExpired(kLaterBackendDelayMs - 1))
        const_cast<Reachability*>(this)->attachForReading();
    if (!m_system)
        return m_fallback;
    return statusFor(m_system->link());
}

Reachability::Status Reachability::statusToReach(const QString& host) const
{
    const Status links = status();
    return links == Status::NotReachable && isOnThisMachine(host) ? Status::ViaWiFi : links;
}

bool Reachability::isOnThisMachine(const QString& host)
{
    QString name = host.trimmed();
    // A fully qualified "localhost." is treated like "localhost".
    if (name.endsWith(u'.'))
        name.chop(1);
    if (name.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    // QHostAddress reads only addresses; a name stays null.
    const QHostAddress address(name);
    return !address.isNull() && address.isLoopback();
}

void Reachability::attachForReading()
{
    // A system without a backend is asked once, not at every read.
    m_demandTried = true;
    attachSystemBackend();
}

void Reachability::connectNotify(const QMetaMethod& signal)
{
    if (!m_loadsOnDemand || m_system
        || signal != QMetaMethod::fromSignal(&Reachability::statusChanged))
        return;
    // A listener follows the system from the end of the start on.
    const qint64 left = std::max<qint64>(0, kLaterBackendDelayMs - m_age.elapsed());
    QTimer::singleShot(int(left), this, &Reachability::attachSystemBackend);
}

void Reachability::setManualStatus(Status status)
{
    m_manual = status;
    refresh();
}

void Reachability::clearManualStatus()
{
    m_manual.reset();
    refresh();
}

void Reachability::setFallbackStatus(Status status)
{
    m_fallback = status;
    refresh();
}

Reachability::Status Reachability::statusFor(SystemNetwork::Link link)
{
    switch (link) {
    case SystemNetwork::Link::None:
        return Status::NotReachable;
    case SystemNetwork::Link::Mobile:
        return Status::ViaMobile;
    case SystemNetwork::Link::WiFi:
    case SystemNetwork::Link::Other:
        break;
    }
    // Both WiFi and Other fall through to this line.
    return Status::ViaWiFi;
}

void Reachability::refresh()
{
    const Status now = status();
    // Unchanged statuses are not announced, so refreshes that change nothing stay silent.
    if (now == m_last)
        return;
    m_last = now;
    emit statusChanged(now);
}
