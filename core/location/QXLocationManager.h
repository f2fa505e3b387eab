#pragma once

#include "core/location/QXLocationManagerDelegate.h"
#include "core/model/QXLocation.h"
#include "platform/device/ChinaDatum.h"
#include "platform/base/WeakDelegate.h"

#include <QDateTime>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class Request;

// The device's position for the app: drives a LocationProvider, shifts every
// accepted fix from WGS-84 to the map datum of mainland China (GCJ-02, every fix,
// with the series arithmetic the server's stored positions were made with),
// keeps the latest and the previous position, remembers the latest one in the
// user defaults, looks up its address, tells one delegate and two listener lists,
// and uploads the signed-in member's own position, throttled.
//
// One shared instance lives for the whole process (sharedLocationManager()); the
// place and event panes create private ones for a delegate of their own. Every
// instance reads and writes the same stored position and may upload.
//
// Neither the delegate nor the listeners are owned: QObject ones are dropped when
// destroyed, others must remove themselves. Destroying a manager stops its device
// updates, its lookup and its upload without any callback. Main thread only.
class QXLocationManager final : public QObject
{
    Q_OBJECT
public:
    // The stored position, in the user defaults.
    static constexpr QLatin1String kLatitudeKey { "_save_key_latest_latitude" };
    static constexpr QLatin1String kLongitudeKey { "_save_key_latest_longitude" };
    static constexpr QLatin1String kCountryKey { "_save_key_country" };
    static constexpr QLatin1String kStateKey { "_save_key_state" };
    static constexpr QLatin1String kCityKey { "_save_key_city" };
    static constexpr QLatin1String kDistrictKey { "_save_key_district" };
    static constexpr QLatin1String kStreetKey { "_save_key_street" };
    static constexpr QLatin1String kDetailAddressKey { "_save_key_detail_address" };
    // Settings of the reverse geocoding. Without a service URL the lookups go to
    // the geocoding path on the API server's host.
    static constexpr QLatin1String kGeocoderServiceUrlKey { "geocoderServiceUrl" };
    static constexpr QLatin1String kGeocoderApiKeyKey { "geocoderApiKey" };

    static constexpr double kDistanceFilterMetres = 10.0;
    static constexpr double kUploadDistanceMetres = 1000.0;
    static constexpr qint64 kUploadIntervalSeconds = 300;
    static constexpr ChinaDatum::Options kDatumOptions {
        ChinaDatum::Coverage::Everywhere,
        ChinaDatum::Arithmetic::Series,
    };

    // Makes the device source of each new instance (the caller takes ownership).
    using ProviderFactory = std::function<LocationProvider*()>;

    /// The process-wide instance, created on first use.
    [[nodiscard]] static QXLocationManager& sharedLocationManager();
    /// Drops the shared instance and the provider factory (tests).
    static void resetForTests();
    /// How instances made without a provider get one; null: the platform's source.
    static void setProviderFactory(ProviderFactory factory);

    explicit QXLocationManager(QObject* parent = nullptr);
    /// Takes ownership of `provider` (null: as the constructor above).
    explicit QXLocationManager(LocationProvider* provider, QObject* parent = nullptr);
    ~QXLocationManager() override;

    /// WGS-84 degrees to the map datum.
    [[nodiscard]] static ChinaDatum::Coordinate shiftToMapDatum(double latitude, double longitude);

    /// One fresh fix, then stop, look up its address and upload.
    void startWithUpdateOnce();
    /// Continuous fixes, each uploaded (throttled) without an address lookup.
    void start();
    /// Stops the device and any address lookup.
    void stop();
    /// While running: stops the device, keeps the mode for resume().
    void pause();
    /// While paused: runs again in the paused mode.
    void resume();
    [[nodiscard]] bool isPaused() const { return m_paused; }
    [[nodiscard]] bool isRunning() const { return m_running; }
    [[nodiscard]] bool isUpdateOnce() const { return m_updateOnce; }

    /// Never null: an empty location (0,0) until a position is known.
    [[nodiscard]] const QXLocationPtr& latestLocation() const { return m_latest; }
    /// Taken as is (a chosen city, the account's stored place); null empties it.
    /// The caller saves.
    void setLatestLocation(const QXLocationPtr& location);
    /// The object that was latest before the last accepted fix; null until then.
    [[nodiscard]] const QXLocationPtr& previousLocation() const { return m_previous; }
    /// When the last upload was sent (also when it failed); invalid before.
    [[nodiscard]] const QDateTime& lastUpdatedDate() const { return m_lastUpdated; }
    /// What the server holds from this manager's last successful upload, if any.
    [[nodiscard]] const QXLocationPtr& lastUploadedLocation() const { return m_uploaded; }

    void save();
    void load();
    /// Forgets the position and saves that (0,0, no address).
    void clean();

    /// Uploads when the position changed enough (see the .cpp for the rules).
    void updateLocationToServer();
    /// Uploads now, if the position is known and a member is signed in.
    void updateLocationToServerImmediately();

    [[nodiscard]] QXLocationManagerDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(QXLocationManagerDelegate* delegate) { m_delegate.reset(delegate); }

    void addLocationUpdateListener(QXLocationManagerDelegate* listener);
    void removeLocationUpdateListener(QXLocationManagerDelegate* listener);
    void removeAllLocationUpdateListener();
    void addAddressUpdateListener(QXLocationManagerDelegate* listener);
    void removeAddressUpdateListener(QXLocationManagerDelegate* listener);
    void removeAllAddressUpdateListener();
    [[nodiscard]] int locationUpdateListenerCount() const;
    [[nodiscard]] int addressUpdateListenerCount() const;

    [[nodiscard]] LocationProvider* provider() const { return m_provider; }
    [[nodiscard]] Geocoder* geocoder() const { return m_geocoder; }
    /// Whether an upload is on its way.
    [[nodiscard]] bool isUploading() const;

private:
    using Listener = WeakDelegate<QXLocationManagerDelegate>;
    using Listeners = QList<Listener>;
    using Call = std::function<void(QXLocationManagerDelegate*)>;

    void onFix(const LocationFix& fix);
    void onError(LocationProvider::Error error);
    void onPlacemark(const Placemark& placemark);
    void onLookupFailed(const Geocoder::Error& error);
    void startLookup(const QXLocationPtr& target);
    void configureGeocoder();
    // Calls `call` on every live listener of `listeners`, then on the delegate;
    // false when the manager died on the way.
    [[nodiscard]] bool tell(const Listeners& listeners, const Call& call);
    [[nodiscard]] bool shouldUpload() const;
    static void addTo(Listeners& list, QXLocationManagerDelegate* listener);
    static void removeFrom(Listeners& list, QXLocationManagerDelegate* listener);
    [[nodiscard]] static int liveCount(const Listeners& listeners);

    LocationProvider* m_provider = nullptr;
    Geocoder* m_geocoder = nullptr;
    QXLocationPtr m_latest;
    QXLocationPtr m_previous;
    QXLocationPtr m_uploaded;
    // The position the running address lookup is for.
    QXLocationPtr m_lookupTarget;
    // The device's own last fix (unshifted), for the "from" of the next one.
    std::optional<LocationFix> m_lastDeviceFix;
    QDateTime m_lastUpdated;
    QPointer<Request> m_upload;
    WeakDelegate<QXLocationManagerDelegate> m_delegate;
    Listeners m_locationListeners;
    Listeners m_addressListeners;
    bool m_paused = false;
    bool m_running = false;
    bool m_updateOnce = false;
};
