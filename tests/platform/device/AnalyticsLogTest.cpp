/*
 * Exercises AnalyticsLog, which appends events with optional labels to a JSON-lines file and reads
 * them back as strings. The first test records a table of cases and compares the read-back list
 * with what was accepted, then checks the file's permissions. The second test checks two things: a
 * path in a missing directory refuses writes, and lines of an existing file that cannot be read as
 * events are skipped while new records still append.
 */
#include "platform/device/AnalyticsLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(AnalyticsLogTest, EventsAreKeptInTheOrderRecordedWithTheirLabels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AnalyticsLog log(dir.filePath(QStringLiteral("analytics.jsonl")));
    EXPECT_TRUE(log.events().isEmpty()) << "no file yet";

    // An empty event name is refused, so record returns false and nothing is added. An empty label
    // is allowed.
    const struct
    {
        const char* event;
        const char* label;
        bool kept;
    } cases[] = {
        { "activation", "", true },
        { "signin_ours", "automatic", true },
        { "", "manual", false },
        { "signup", "Website", true },
        { "名字\n\"引号\"", "标签", true },
    };
    QStringList expected;
    for (const auto& c : cases) {
        const QString event = QString::fromUtf8(c.event);
        const QString label = QString::fromUtf8(c.label);
        EXPECT_EQ(log.record(event, label), c.kept) << c.event;
        // Read-back joins event and label with one space, or gives the bare event when the label
        // is empty: "signup" with "Website" reads as "signup Website".
        if (c.kept)
            expected << (label.isEmpty() ? event : event + u' ' + label);
    }
    EXPECT_EQ(log.events(), expected) << "a line break or quote inside stays in its line";

    QFile file(log.path());
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0)
        << "owner-only";
}

TEST(AnalyticsLogTest, AnUnwritableOrDamagedFileLosesNothingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AnalyticsLog nowhere(dir.filePath(QStringLiteral("missing/analytics.jsonl")));
    EXPECT_FALSE(nowhere.record(QStringLiteral("activation")));

    const QString path = dir.filePath(QStringLiteral("analytics.jsonl"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not json\n{\"label\":\"x\"}\n\n");
    file.close();
    AnalyticsLog log(path);
    EXPECT_TRUE(log.record(QStringLiteral("signup"), QStringLiteral("Website")));
    EXPECT_EQ(log.events(), QStringList { QStringLiteral("signup Website") });
}

} // namespace
