/*
 * Sets up model tests to run in a fixed zone on a stopped clock, and puts everything back
 * afterwards. SetUp pins the ICU default zone to Asia/Shanghai, resets the model hooks and the
 * server offset, and installs a FakeClock at a fixed local moment; TearDown drops the clock and
 * resets the same settings. The helpers build zone-aware dates, parse inline or on-disk JSON, list
 * hostile JSON values to try under any key, and check extracted texts for a "(null)" placeholder.
 */
#pragma once

#include "core/model/QXModelHooks.h"
#include "core/model/QXServerTime.h"
#include "platform/kit/FakeClock.h"
#include "platform/kit/IcuDateFormat.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable failures for the Qt types the model tests compare.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Prints ISO dates with milliseconds and offset, so a failing comparison shows exactly where two
// moments differ.
inline void PrintTo(const QDateTime& date, std::ostream* out)
{
    *out << date.toString(Qt::ISODateWithMs).toStdString();
}

// Entity and formatting tests run in Beijing time on a stopped clock, with neutral hooks
// and no server offset, so every date and "ago" text is reproducible.
class ModelTest : public ::testing::Test
{
protected:
    static constexpr const char* kZone = "Asia/Shanghai";

    void SetUp() override
    {
        IcuDateFormat::setDefaultTimeZone(kZone);
        QXModelHooks::reset();
        QXServerTime::setOffsetSeconds(0);
        // now() reads Clock::now(), so it reflects this FakeClock while m_clock holds it; setNow
        // depends on SetUp having created m_clock.
        m_clock = std::make_unique<FakeClock>(local(2013, 5, 1, 17, 41, 0));
    }

    void TearDown() override
    {
        // The clock is dropped first, then the hooks, offset and zone are reset, so no later test
        // inherits this one's settings.
        m_clock.reset();
        QXModelHooks::reset();
        QXServerTime::setOffsetSeconds(0);
        IcuDateFormat::setDefaultTimeZone({});
    }

    // Builds the moment in kZone whatever the machine's zone is; time parts that are left out
    // default to midnight.
    static QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone(kZone));
    }

    [[nodiscard]] QDateTime now() const { return Clock::now(); }
    void setNow(const QDateTime& when) { m_clock->setNow(when); }

    static QJsonObject json(const char* text)
    {
        return QJsonDocument::fromJson(QByteArray(text)).object();
    }

    // Reads a file under DUV_FIXTURES_DIR/core; an unreadable file gives empty bytes, which
    // fixture() turns into an empty object instead of failing here.
    static QByteArray fixtureBytes(const QString& name)
    {
        QFile file(QStringLiteral(DUV_FIXTURES_DIR "/core/") + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QJsonObject fixture(const QString& name)
    {
        return QJsonDocument::fromJson(fixtureBytes(name)).object();
    }

    // Values a careless or hostile server could put under any key.
    static QList<QJsonValue> badValues()
    {
        // Covers null, booleans, empty and null-looking strings, non-numeric text, negative, zero,
        // huge and fractional numbers, empty and mixed arrays, and objects, including one whose
        // @count is text.
        return {
            QJsonValue(QJsonValue::Null),
            QJsonValue(true),
            QJsonValue(false),
            QJsonValue(QString()),
            QJsonValue(QStringLiteral("(null)")),
            QJsonValue(QStringLiteral("null")),
            QJsonValue(QStringLiteral("abc")),
            QJsonValue(QStringLiteral("12abc")),
            QJsonValue(-1),
            QJsonValue(0),
            QJsonValue(1e300),
            QJsonValue(-1e300),
            QJsonValue(3.75),
            QJsonValue(QJsonArray()),
            QJsonValue(QJsonArray { 1, QStringLiteral("x"), QJsonValue::Null, QJsonObject() }),
            QJsonValue(QJsonObject()),
            QJsonValue(QJsonObject { { QStringLiteral("@count"), QStringLiteral("x") } }),
        };
    }

    // No text taken from a reply may read as a missing value.
    static void expectNoNullText(const QStringList& texts, const std::string& where)
    {
        // Checks both an exact "(null)" and any text that contains it, and tags each failure with
        // where.
        for (const QString& text : texts) {
            EXPECT_NE(text, QStringLiteral("(null)")) << where;
            EXPECT_FALSE(text.contains(QStringLiteral("(null)"))) << where;
        }
    }

    static std::string str(const QString& text) { return text.toStdString(); }

private:
    std::unique_ptr<FakeClock> m_clock;
};
