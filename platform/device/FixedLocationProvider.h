#pragma once

#include "platform/device/LocationProvider.h"

#include <optional>

// A device that stands at one place: every start delivers the configured fix
// (time-stamped with Clock::now() unless the fix carries its own time). Used for
// "--location LAT,LON", demos and tests; tests may also switch services off,
// make starts fail, or push fixes and errors by hand.
class FixedLocationProvider final : public LocationProvider
{
    Q_OBJECT
public:
    static constexpr double kDefaultAccuracyMetres = 10.0;

    explicit FixedLocationProvider(QObject* parent = nullptr);
    FixedLocationProvider(double latitude, double longitude, QObject* parent = nullptr);

    void setFix(const LocationFix& fix) { m_fix = fix; }
    [[nodiscard]] const LocationFix& fix() const { return m_fix; }

    [[nodiscard]] bool servicesEnabled() const override { return m_servicesEnabled; }
    void setServicesEnabled(bool enabled);
    [[nodiscard]] Authorization authorization() const override { return m_authorization; }
    void setAuthorization(Authorization authorization) { m_authorization = authorization; }

    // When set, every start reports this error instead of the fix.
    void setFailure(std::optional<Error> error) { m_failure = error; }
    // When off, starts deliver nothing by themselves; push() and pushError() do.
    void setAnswersAutomatically(bool answers) { m_answers = answers; }

    // Delivers now, as the source would (dropped while idle or paused).
    void push(const LocationFix& fix);
    void pushError(Error error);

    // How often the source was started, for tests of who asks when.
    [[nodiscard]] int startCount() const { return m_startCount; }

protected:
    void startSource() override;
    void stopSource() override { }

private:
    [[nodiscard]] LocationFix stamped(LocationFix fix) const;

    LocationFix m_fix;
    bool m_servicesEnabled = true;
    Authorization m_authorization = Authorization::Authorized;
    std::optional<Error> m_failure;
    bool m_answers = true;
    int m_startCount = 0;
};
