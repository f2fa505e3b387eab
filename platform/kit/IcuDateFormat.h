#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

// A date pattern with ICU meaning ("hh" is the 12-hour clock, "YYYY" the week year,
// letters outside a-zA-Z are literal), for one locale and one time zone. Parsing is
// strict: the whole text must match and the date must exist. Main thread only.
class IcuDateFormat final
{
public:
    // An empty `timeZoneId` takes the process default (see setDefaultTimeZone).
    explicit IcuDateFormat(
        const QString& pattern, const QByteArray& timeZoneId = {}, const char* locale = "zh_CN");
    ~IcuDateFormat();
    IcuDateFormat(IcuDateFormat&& other) noexcept;
    IcuDateFormat& operator=(IcuDateFormat&& other) noexcept;
    IcuDateFormat(const IcuDateFormat&) = delete;
    IcuDateFormat& operator=(const IcuDateFormat&) = delete;

    [[nodiscard]] bool isValid() const { return m_format != nullptr; }
    [[nodiscard]] const QString& pattern() const { return m_pattern; }
    [[nodiscard]] const QByteArray& timeZoneId() const { return m_timeZoneId; }

    // Empty for an invalid date or an unusable pattern.
    [[nodiscard]] QString format(const QDateTime& date) const;
    [[nodiscard]] QString formatMillis(qint64 millisSinceEpoch) const;
    // Invalid when the text does not parse in full.
    [[nodiscard]] QDateTime parse(const QString& text) const;
    void setLenient(bool lenient);

    // The zone used when none is given: an IANA id ("Asia/Shanghai"), or empty for the
    // host's zone. Tests set one so dates do not depend on the machine.
    static void setDefaultTimeZone(const QByteArray& ianaId);
    [[nodiscard]] static QByteArray defaultTimeZone();
    // Changes whenever the default zone changes, so callers can drop cached formats.
    [[nodiscard]] static int defaultTimeZoneGeneration();

private:
    QString m_pattern;
    QByteArray m_timeZoneId;
    std::unique_ptr<icu::SimpleDateFormat> m_format;
};
