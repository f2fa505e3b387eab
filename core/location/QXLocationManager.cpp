/*
 * Owns a position source and a reverse geocoder, and turns device fixes into a shared latest
 * location in the map datum. That location is saved to user defaults and, under throttling rules,
 * uploaded to the server. Each fix replaces m_latest and notifies the location listeners; in
 * one-shot mode it then stops the source and asks the geocoder for an address, whose answer fills
 * that same location object and notifies the address listeners. Listeners are weak entries, and
 * the single delegate is told after them. Every notification checks that the manager survived
 * before touching its state.
 */
#include "core/location/QXLocationManager.h"

#include "core/app/AppAccount.h"
#include "core/server/QXBaseRequestHandler.h"
#include "platform/device/LocationProvider.h"
#include "platform/device/QtLocationProvider.h"
#include "platform/kit/Clock.h"
#include "platform/base/SingletonResets.h"
#include "platform/net/RequestQueue.h"
#include "platform/services/Geocoder.h"
#include "platform/store/UserDefaults.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <memory>

namespace {

// A function-local holder, so the instance is created on first use. It also registers
// resetForTests with the test resets.
std::unique_ptr<QXLocationManager>& sharedSlot()
{
    SingletonResets::addOnce<&QXLocationManager::resetForTests>();
    static std::unique_ptr<QXLocationManager> instance;
    return instance;
}

// Tests may install a factory here; resetForTests clears it.
QXLocationManager::ProviderFactory& providerFactory()
{
    SingletonResets::addOnce<&QXLocationManager::resetForTests>();
    static QXLocationManager::ProviderFactory factory;
    return factory;
}

LocationProvider* makeProvider()
{
    if (const auto& factory = providerFactory()) {
        // A factory that returns null falls back to the Qt provider.
        if (LocationProvider* provider = factory())
            return provider;
    }
    return new QtLocationProvider;
}

// Converts the coordinates with shiftToMapDatum and keeps every other field of the fix.
LocationFix shifted(const LocationFix& fix)
{
    const ChinaDatum::Coordinate c
        = QXLocationManager::shiftToMapDatum(fix.latitude, fix.longitude);
    LocationFix out = fix;
    out.latitude = c.latitude;
    out.longitude = c.longitude;
    return out;
}

} // namespace

QXLocationManager& QXLocationManager::sharedLocationManager()
{
    auto& instance = sharedSlot();
    if (!instance) {
        instance = std::make_unique<QXLocationManager>();
        // The post routine is added once per process, even when tests reset and recreate the
        // instance.
        static const bool hooked = [] {
            // The position source must go while the application still exists.
            qAddPostRoutine([] { sharedSlot().reset(); });
            return true;
        }();
        Q_UNUSED(hooked);
    }
    return *instance;
}

void QXLocationManager::resetForTests()
{
    sharedSlot().reset();
    providerFactory() = nullptr;
}

void QXLocationManager::setProviderFactory(ProviderFactory factory)
{
    providerFactory() = std::move(factory);
}

QXLocationManager::QXLocationManager(QObject* parent)
    : QXLocationManager(makeProvider(), parent)
{ }

QXLocationManager::QXLocationManager(LocationProvider* provider, QObject* parent)
    : QObject(parent)
    , m_provider(provider ? provider : makeProvider())
    , m_geocoder(new Geocoder(this))
    , m_latest(std::make_shared<QXLocation>())
{
    // Parented to the manager, so it is deleted with it.
    m_provider->setParent(this);
    m_provider->setDistanceFilter(kDistanceFilterMetres);
    connect(m_provider, &LocationProvider::fixUpdated, this, &QXLocationManager::onFix);
    connect(m_provider, &LocationProvider::errorOccurred, this, &QXLocationManager::onError);
    connect(m_geocoder, &Geocoder::placemarkFound, this, &QXLocationManager::onPlacemark);
    connect(m_geocoder, &Geocoder::lookupFailed, this, &QXLocationManager::onLookupFailed);
    // Restores the position saved by earlier runs, so readers see it before any fix arrives.
    load();
}

QXLocationManager::~QXLocationManager()
{
    // Children (source, geocoder, upload) go with the manager, silently.
    m_delegate.reset(nullptr);
    // The listeners are cleared before the source and the geocoder are stopped, so nobody is told
    // anything during teardown.
    m_locationListeners.clear();
    m_addressListeners.clear();
    m_provider->stopUpdates();
    m_geocoder->cancel();
}

ChinaDatum::Coordinate QXLocationManager::shiftToMapDatum(double latitude, double longitude)
{
    return ChinaDatum::wgs84ToGcj02(latitude, longitude, kDatumOptions);
}

// --- running ---------------------------------------------------------------

void QXLocationManager::startWithUpdateOnce()
{
    m_paused = false;
    m_running = true;
    m_updateOnce = true;
    m_provider->requestSingleUpdate();
}

void QXLocationManager::start()
{
    m_paused = false;
    m_running = true;
    m_updateOnce = false;
    m_provider->startUpdates();
}

void QXLocationManager::stop()
{
    m_paused = false;
    m_running = false;
    m_updateOnce = false;
    m_provider->stopUpdates();
    m_geocoder->cancel();
    // With the target cleared, a late placemark falls back to m_latest.
    m_lookupTarget.reset();
}

void QXLocationManager::pause()
{
    // Only a running manager can pause. resume then restarts it in the same mode.
    if (!m_running)
        return;
    m_paused = true;
    m_running = false;
    // A lookup already running goes on.
    m_provider->pause();
}

void QXLocationManager::resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    m_running = true;
    // A source that supports pausing is resumed; otherwise the earlier mode is started again.
    if (m_provider->isPaused())
        m_provider->resume();
    else if (m_updateOnce)
        m_provider->requestSingleUpdate();
    else
        m_provider->startUpdates();
}

// --- the position ----------------------------------------------------------

void QXLocationManager::setLatestLocation(const QXLocationPtr& location)
{
    m_latest = location ? location : std::make_shared<QXLocation>();
}

void QXLocationManager::save()
{
    const QXLocation& l = *m_latest;
    // A null text removes its key; an empty one is kept.
    const auto text
        = [](const QString& value) { return value.isNull() ? QVariant() : QVariant(value); };
    // Coordinates are always written. Each text field either stores its value or removes its key.
    UserDefaults::standard().setValues({
        { kLatitudeKey, l.latitude() },
        { kLongitudeKey, l.longitude() },
        { kCountryKey, text(l.country()) },
        { kStateKey, text(l.state()) },
        { kCityKey, text(l.city()) },
        { kDistrictKey, text(l.district()) },
        { kStreetKey, text(l.street()) },
        { kDetailAddressKey, text(l.detailAddress()) },
    });
}

void QXLocationManager::load()
{
    const UserDefaults& defaults = UserDefaults::standard();
    QXLocation& l = *m_latest;
    // A missing key reads as a null text, so a field saved as null comes back null and one saved
    // empty comes back empty.
    const auto text = [&defaults](QLatin1String key) {
        return defaults.contains(key) ? defaults.stringValue(key) : QString();
    };
    l.setLatitude(defaults.doubleValue(kLatitudeKey));
    l.setLongitude(defaults.doubleValue(kLongitudeKey));
    l.setCountry(text(kCountryKey));
    l.setState(text(kStateKey));
    l.setCity(text(kCityKey));
    l.setDistrict(text(kDistrictKey));
    l.setStreet(text(kStreetKey));
    l.setDetailAddress(text(kDetailAddressKey));
}

void QXLocationManager::clean()
{
    // Readers never see a null position.
    m_latest = std::make_shared<QXLocation>();
    save();
}

// --- device fixes ----------------------------------------------------------

void QXLocationManager::onFix(const LocationFix& fix)
{
    if (fix.horizontalAccuracy && *fix.horizontalAccuracy < 0)
        return; // the source's mark of an unusable fix
    // Listeners get both ends of the move in the map datum. from is the previous raw fix, shifted,
    // or a default-constructed fix, shifted, when there is none.
    const LocationFix to = shifted(fix);
    const LocationFix from = shifted(m_lastDeviceFix.value_or(LocationFix()));
    // The raw fix is stored, so each fix is shifted exactly once.
    m_lastDeviceFix = fix;

    // A new object rather than an edit: holders of the old pointer keep the old position, and the
    // new one has no address until a lookup fills it.
    m_previous = m_latest;
    m_latest = std::make_shared<QXLocation>();
    m_latest->setLatitude(to.latitude);
    m_latest->setLongitude(to.longitude);
    save();

    const QXLocationPtr latest = m_latest;
    // False when a listener destroyed the manager; after that nothing may touch the members.
    const bool alive = tell(m_locationListeners, [&](QXLocationManagerDelegate* d) {
        d->locationUpdatedTo(to, from);
        d->locationDidFinish(latest);
    });
    if (!alive)
        return;
    // In one-shot mode stop must run before startLookup, because stop clears m_lookupTarget and
    // cancels the geocoder. Continuous mode skips the lookup and may upload the bare coordinates.
    if (m_updateOnce) {
        stop();
        startLookup(latest);
    } else {
        updateLocationToServer();
    }
}

void QXLocationManager::onError(LocationProvider::Error error)
{
    const QXLocationPtr latest = m_latest;
    const bool alive = tell(m_locationListeners, [&](QXLocationManagerDelegate* d) {
        d->locationUpdateError(error);
        d->locationDidFinish(latest);
    });
    if (alive && m_updateOnce)
        stop();
}

// --- addresses -------------------------------------------------------------

void QXLocationManager::configureGeocoder()
{
    const UserDefaults& defaults = UserDefaults::standard();
    // Read on every lookup, so changed defaults take effect. The configured URL is used only when
    // it is valid and absolute; otherwise one is derived from the host of the request handler's
    // base URL.
    const QUrl configured(defaults.stringValue(kGeocoderServiceUrlKey));
    m_geocoder->setServiceUrl(configured.isValid() && !configured.isRelative()
            ? configured
            : Geocoder::serviceUrlOnHostOf(QUrl(QXBaseRequestHandler::baseUrl())));
    m_geocoder->setApiKey(defaults.stringValue(kGeocoderApiKeyKey));
}

void QXLocationManager::startLookup(const QXLocationPtr& target)
{
    m_lookupTarget = target;
    configureGeocoder();
    m_geocoder->reverseGeocode(target->latitude(), target->longitude());
}

void QXLocationManager::onPlacemark(const Placemark& placemark)
{
    // The address belongs to the fix it was asked for, even if the position moved on.
    const QXLocationPtr target = m_lookupTarget ? m_lookupTarget : m_latest;
    m_lookupTarget.reset();
    target->setCountry(placemark.country);
    target->setState(placemark.state);
    target->setCity(placemark.city);
    target->setDistrict(placemark.district);
    target->setStreet(placemark.street);
    target->setDetailAddress(placemark.formattedAddress);
    const bool alive = tell(m_addressListeners, [&](QXLocationManagerDelegate* d) {
        d->addressUpdatedTo(target);
        d->addressDidFinish(target);
    });
    if (!alive)
        return;
    // save writes m_latest, which differs from target when a newer fix arrived during the lookup.
    save();
    updateLocationToServer();
}

void QXLocationManager::onLookupFailed(const Geocoder::Error& error)
{
    m_lookupTarget.reset();
    const QXLocationPtr latest = m_latest;
    const bool alive = tell(m_addressListeners, [&](QXLocationManagerDelegate* d) {
        d->addressUpdateError(error);
        d->addressDidFinish(latest);
    });
    // The coordinates may be uploaded even without an address.
    if (alive)
        updateLocationToServer();
}

// --- upload ----------------------------------------------------------------

// Uploads when:
//  1. there was no usable previous position (first fix, first launch);
//  2. (else nothing without a usable position;)
//  3. the server knows no city and no street for the account but now we do;
//  4. otherwise at most once per kUploadIntervalSeconds (counted from the last
//     attempt, failed or not): again after a failed attempt, else only after
//     moving kUploadDistanceMetres from the position last uploaded (from the
//     previous one before any upload), so that many short moves add up instead
//     of each being measured from the one before.
bool QXLocationManager::shouldUpload() const
{
    if (!m_previous || !m_previous->isAvailable())
        return true;
    if (!m_latest->isAvailable())
        return false;
    const QXLocationPtr& stored = AppAccount::account().location();
    const bool serverHasNoAddress
        = !stored || (stored->city().isEmpty() && stored->street().isEmpty());
    // Non-null city and street mean a placemark has filled them, even with empty text. That
    // triggers an upload when the server's copy has neither.
    if (serverHasNoAddress && !m_latest->street().isNull() && !m_latest->city().isNull())
        return true;
    if (m_lastUpdated.isValid()) {
        // An attempt less than kUploadIntervalSeconds ago blocks every rule below.
        if (m_lastUpdated.secsTo(Clock::now()) < kUploadIntervalSeconds)
            return false;
        if (!m_uploaded)
            return true; // the server has nothing from us yet
    }
    const QXLocation& reference
        = m_uploaded && m_uploaded->isAvailable() ? *m_uploaded : *m_previous;
    return reference.distanceFromLocation(*m_latest) >= kUploadDistanceMetres;
}

void QXLocationManager::updateLocationToServer()
{
    if (shouldUpload())
        updateLocationToServerImmediately();
}

void QXLocationManager::updateLocationToServerImmediately()
{
    AppAccount& account = AppAccount::account();
    if (!m_latest->isAvailable() || account.id() == 0)
        return; // a guest never uploads
    // Stamped before the request goes out, so a failed attempt still restarts the interval.
    m_lastUpdated = Clock::now();

    // A copy, so later lookups that change m_latest do not alter what is recorded as uploaded.
    const QXLocationPtr sent = m_latest->copy();
    QJsonObject location {
        { QStringLiteral("coordinate"),
            QJsonObject {
                { QStringLiteral("latitude"), sent->latitude() },
                { QStringLiteral("longitude"), sent->longitude() },
            } },
    };
    // Null fields are left out of the body; empty ones are sent.
    const auto put = [&location](const char* key, const QString& value) {
        if (!value.isNull())
            location.insert(QLatin1String(key), value);
    };
    put("country", sent->country());
    put("state", sent->state());
    put("city", sent->city());
    put("district", sent->district());
    put("street", sent->street());

    QXBaseRequestHandler::RequestSpec spec;
    spec.path = QStringLiteral("users/%1.cn.json").arg(account.id());
    spec.query.add(QStringLiteral("session"), account.backendToken());
    spec.method = HttpMethod::Put;
    spec.body = QJsonObject { { QStringLiteral("user"),
        QJsonObject { { QStringLiteral("location"), location } } } };

    // The newer position replaces an upload still on its way.
    if (m_upload)
        m_upload->abandon();
    Request* request = QXBaseRequestHandler::createRequest(spec, this);
    m_upload = request;
    // Success is recorded only when the reply parses. The account receives its own copy of what
    // was sent.
    connect(request, &Request::finished, this, [this, request, sent] {
        if (!QXBaseRequestHandler::parseReply(
                request->responseData(), QXBaseRequestHandler::ReplyUse::ReadIfAny))
            return; // not the server's answer: as good as failed
        m_uploaded = sent;
        AppAccount::account().setLocation(sent->copy());
    });
    // A failed upload is silent; the throttle counts from the attempt.
    RequestQueue::shared().add(request);
}

bool QXLocationManager::isUploading() const
{
    return m_upload && m_upload->isInFlight();
}

// --- delegate and listeners ------------------------------------------------

bool QXLocationManager::tell(const Listeners& listeners, const Call& call)
{
    const QPointer<QXLocationManager> self(this);
    // A copy: a listener may add or remove listeners while being told.
    const Listeners snapshot = listeners;
    for (const Listener& listener : snapshot) {
        // A dead weak entry returns null and is skipped.
        if (QXLocationManagerDelegate* l = listener.get())
            call(l);
        if (!self)
            return false;
    }
    // The delegate is told after all listeners, and not at all if one of them destroyed the
    // manager.
    if (QXLocationManagerDelegate* d = m_delegate.get())
        call(d);
    return !self.isNull();
}

void QXLocationManager::addTo(Listeners& list, QXLocationManagerDelegate* listener)
{
    if (!listener)
        return;
    // A dead entry at the same address is replaced; a live one is kept once.
    removeFrom(list, listener);
    list.append(Listener(listener));
}

void QXLocationManager::removeFrom(Listeners& list, QXLocationManagerDelegate* listener)
{
    list.removeIf([listener](const Listener& entry) { return entry.is(listener); });
}

void QXLocationManager::addLocationUpdateListener(QXLocationManagerDelegate* listener)
{
    addTo(m_locationListeners, listener);
}

void QXLocationManager::removeLocationUpdateListener(QXLocationManagerDelegate* listener)
{
    removeFrom(m_locationListeners, listener);
}

void QXLocationManager::removeAllLocationUpdateListener()
{
    m_locationListeners.clear();
}

void QXLocationManager::addAddressUpdateListener(QXLocationManagerDelegate* listener)
{
    addTo(m_addressListeners, listener);
}

void QXLocationManager::removeAddressUpdateListener(QXLocationManagerDelegate* listener)
{
    removeFrom(m_addressListeners, listener);
}

void QXLocationManager::removeAllAddressUpdateListener()
{
    m_addressListeners.clear();
}

int QXLocationManager::liveCount(const Listeners& listeners)
{
    int count = 0;
    // Entries whose listener has died stay in the list but are not counted.
    for (const Listener& entry : listeners)
        count += entry.get() ? 1 : 0;
    return count;
}

int QXLocationManager::locationUpdateListenerCount() const
{
    return liveCount(m_locationListeners);
}

int QXLocationManager::addressUpdateListenerCount() const
{
    return liveCount(m_addressListeners);
}
