// The location module itself: its own shared object, loaded by ModuleLoader.
#include "platform/modules/location/LocationModuleApi.h"

#include <QFile>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>
#include <QPointer>

namespace {

// An invalid fix gives nullopt, so the position event and lastKnownPosition both drop it rather
// than report 0,0. Accuracy stays empty when the source reports none, and the timestamp is
// converted to UTC as Sample promises.
std::optional<PositionSource::Sample> sampleOf(const QGeoPositionInfo& info)
{
    if (!info.isValid())
        return std::nullopt;
    PositionSource::Sample sample;
    sample.latitude = info.coordinate().latitude();
    sample.longitude = info.coordinate().longitude();
    if (info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy))
        sample.horizontalAccuracy = info.attribute(QGeoPositionInfo::HorizontalAccuracy);
    sample.timestamp = info.timestamp().toUTC();
    return sample;
}

// Wraps a Qt source, owned as its child.
class Source final : public PositionSource
{
public:
    // Reparenting hands the Qt source to this object, so deleting the Source deletes it. The
    // QPointer turns null if the Qt source is destroyed some other way, which is what the null
    // checks in the methods below test for.
    explicit Source(QGeoPositionInfoSource* source)
        : m_source(source)
    {
        m_source->setParent(this);
        m_source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
        connect(m_source, &QGeoPositionInfoSource::positionUpdated, this,
            [this](const QGeoPositionInfo& info) {
                // Copies: a listener may delete the source's owner meanwhile.
                const std::optional<Sample> sample = sampleOf(info);
                // No callback runs before setEvents, or for an event left unset; an invalid fix is
                // skipped as well.
                if (const auto position = m_events.position; sample && position)
                    position(*sample);
            });
        connect(m_source, &QGeoPositionInfoSource::errorOccurred, this,
            [this](QGeoPositionInfoSource::Error error) { onError(error); });
        connect(
            m_source, &QGeoPositionInfoSource::supportedPositioningMethodsChanged, this, [this] {
                if (const auto methodsChanged = m_events.methodsChanged)
                    methodsChanged();
            });
    }

    void setEvents(Events events) override { m_events = std::move(events); }
    QString sourceName() const override { return m_source ? m_source->sourceName() : QString(); }
    bool hasMethods() const override
    {
        return m_source
            && m_source->supportedPositioningMethods()
            != QGeoPositionInfoSource::NoPositioningMethods;
    }
    void startUpdates() override
    {
        if (!m_source)
            return;
        // Set before starting, so that stopUpdates knows there is something to stop.
        m_running = true;
        m_source->startUpdates();
    }
    void stopUpdates() override
    {
        // Only a running source: a stopped one complains on the console at every exit.
        if (!m_source || !m_running)
            return;
        m_running = false;
        m_source->stopUpdates();
    }
    // Only an NMEA source whose device still has unread data answers false. A live source, or an
    // NMEA source without a device, counts as used up.
    bool isAtEnd() const override
    {
        auto* nmea = qobject_cast<QNmeaPositionInfoSource*>(m_source.data());
        return !nmea || !nmea->device() || nmea->device()->atEnd();
    }
    std::optional<Sample> lastKnownPosition() const override
    {
        return m_source ? sampleOf(m_source->lastKnownPosition()) : std::nullopt;
    }

private:
    // A timeout leaves the source running; any other real error clears m_running, so a later
    // stopUpdates does not call stop on a source that already stopped.
    void onError(QGeoPositionInfoSource::Error error)
    {
        // A source that failed has stopped by itself.
        if (error != QGeoPositionInfoSource::NoError
            && error != QGeoPositionInfoSource::UpdateTimeoutError)
            m_running = false;
        // Copied so that the callback can replace the events while it runs.
        const auto report = m_events.error;
        if (!report)
            return;
        switch (error) {
        case QGeoPositionInfoSource::NoError:
            return;
        case QGeoPositionInfoSource::AccessError:
            report(Error::AccessDenied);
            return;
        case QGeoPositionInfoSource::ClosedError:
            report(Error::Closed);
            return;
        case QGeoPositionInfoSource::UpdateTimeoutError:
            report(Error::Timeout);
            return;
        case QGeoPositionInfoSource::UnknownSourceError:
            report(Error::Unknown);
            return;
        }
    }

    QPointer<QGeoPositionInfoSource> m_source;
    Events m_events;
    bool m_running = false;
};

class Module final : public LocationModuleApi
{
public:
    // Created without a parent; the Source takes it over. Null where the platform offers no
    // default plugin.
    PositionSource* createDefaultSource() override
    {
        QGeoPositionInfoSource* source = QGeoPositionInfoSource::createDefaultSource(nullptr);
        return source ? new Source(source) : nullptr;
    }

    PositionSource* openNmeaLog(const QString& path, double rangeError) override
    {
        // The source is made first so the QFile can be its child: deleting the source on failure
        // frees the file too, and an empty path is refused without trying to open it.
        auto* source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode);
        auto* file = new QFile(path, source);
        if (path.isEmpty() || !file->open(QIODevice::ReadOnly)) {
            delete source;
            return nullptr;
        }
        // This sets the user-equivalent range error. With an HDOP of 1.5 and a `rangeError` of 5,
        // a fix reports 2 × 1.5 × 5 = 15 m of accuracy.
        source->setUserEquivalentRangeError(rangeError);
        source->setDevice(file);
        return new Source(source);
    }
};

} // namespace

// Same singleton entry as the other modules, named by DUV_LOCATION_MODULE_ENTRY.
extern "C" Q_DECL_EXPORT LocationModuleApi* duvLocationModule()
{
    static Module module;
    return &module;
}
