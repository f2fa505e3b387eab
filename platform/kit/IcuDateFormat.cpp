/*
 * Wraps an ICU SimpleDateFormat made from a fixed pattern, locale and time zone. A process-wide
 * default zone id lives in function-local statics. Formatters built with no zone id copy it at
 * construction. Each real change of the default bumps a counter that callers can compare. If ICU
 * rejects the pattern, m_format stays null, and formatting and parsing then return empty values.
 */
#include "platform/kit/IcuDateFormat.h"

#include "platform/kit/IcuString.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace {

QByteArray& defaultZoneId()
{
    static QByteArray id;
    return id;
}

int& zoneGeneration()
{
    static int generation = 0;
    return generation;
}

icu::TimeZone* createZone(const QByteArray& id)
{
    // An empty id means the host zone as ICU detects it.
    if (id.isEmpty())
        return icu::TimeZone::detectHostTimeZone();
    return icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData()));
}

} // namespace

IcuDateFormat::IcuDateFormat(
    const QString& pattern, const QByteArray& timeZoneId, const char* locale)
    : m_pattern(pattern)
    , m_timeZoneId(timeZoneId.isEmpty() ? defaultZoneId() : timeZoneId)
{
    UErrorCode status = U_ZERO_ERROR;
    auto format
        = std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), icu::Locale(locale), status);
    if (U_FAILURE(status))
        return;
    // The formatter takes ownership of the zone.
    format->adoptTimeZone(createZone(m_timeZoneId));
    // Strict mode makes parsing reject out-of-range fields instead of rolling them over.
    format->setLenient(false);
    m_format = std::move(format);
}

IcuDateFormat::~IcuDateFormat() = default;
IcuDateFormat::IcuDateFormat(IcuDateFormat&& other) noexcept = default;
IcuDateFormat& IcuDateFormat::operator=(IcuDateFormat&& other) noexcept = default;

QString IcuDateFormat::format(const QDateTime& date) const
{
    if (!date.isValid())
        return {};
    return formatMillis(date.toMSecsSinceEpoch());
}

QString IcuDateFormat::formatMillis(qint64 millisSinceEpoch) const
{
    if (!m_format)
        return {};
    icu::UnicodeString out;
    icu::FieldPosition position;
    UErrorCode status = U_ZERO_ERROR;
    m_format->format(UDate(millisSinceEpoch), out, position, status);
    return U_SUCCESS(status) ? fromIcu(out) : QString();
}

QDateTime IcuDateFormat::parse(const QString& text) const
{
    if (!m_format || text.isEmpty())
        return {};
    const icu::UnicodeString input = toIcu(text);
    icu::ParsePosition position(0);
    const UDate date = m_format->parse(input, position);
    // The whole text must be consumed, so trailing characters make the parse fail.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return {};
    // The instant is read in the formatter's zone and returned in UTC.
    return QDateTime::fromMSecsSinceEpoch(qint64(date), Qt::UTC);
}

void IcuDateFormat::setLenient(bool lenient)
{
    if (m_format)
        m_format->setLenient(lenient);
}

void IcuDateFormat::setDefaultTimeZone(const QByteArray& ianaId)
{
    // Setting the same id leaves the counter as it is.
    if (defaultZoneId() == ianaId)
        return;
    defaultZoneId() = ianaId;
    ++zoneGeneration();
}

QByteArray IcuDateFormat::defaultTimeZone()
{
    return defaultZoneId();
}

int IcuDateFormat::defaultTimeZoneGeneration()
{
    return zoneGeneration();
}
