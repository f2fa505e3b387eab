/*
 * Checks how LaunchOptions::parse turns a command line into options: every option read in one go,
 * the defaults when nothing is given, and a refusal for each bad value, with an error that names
 * the option at fault. The args helper builds the QStringList that parse takes. Each refusal case
 * pairs an argument list with a word the error text must contain. A last test makes sure the usage
 * text names each option that takes a value.
 */
#include "core/app/LaunchOptions.h"

#include <gtest/gtest.h>

namespace {

// Converts each C string as UTF-8 and keeps the given order, so cases can be written as brace
// lists.
QStringList args(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* a : list)
        out << QString::fromUtf8(a);
    return out;
}

TEST(LaunchOptions, ReadsEveryOption)
{
    QString error;
    // Mixes the separate-value form with the --name=value form (--drive=script.txt), so both
    // spellings are covered by one parse.
    const auto options = LaunchOptions::parse(
        args({ "--data-dir", "/tmp/d", "--api", "http://127.0.0.1:8080/api", "--location",
            "39.9042,116.4074", "--chat-ca", "ca.pem", "--screenshot", "s.png", "--after", "1500",
            "--open", "qx://user/42", "--drive=script.txt", "--exit-after-first-screen",
            "--list-routes", "--tiles", "http://127.0.0.1:8080/tiles/{z}/{x}/{y}.png" }),
        &error);
    ASSERT_TRUE(options) << error.toStdString();
    EXPECT_EQ(options->dataDirectory, "/tmp/d");
    EXPECT_EQ(options->apiBaseUrl, "http://127.0.0.1:8080/api/") << "ends in a slash";
    ASSERT_TRUE(options->location);
    EXPECT_DOUBLE_EQ(options->location->latitude, 39.9042);
    EXPECT_DOUBLE_EQ(options->location->longitude, 116.4074);
    EXPECT_EQ(options->chatCaFile, "ca.pem");
    EXPECT_EQ(options->screenshotFile, "s.png");
    EXPECT_EQ(options->screenshotDelayMs, 1500);
    EXPECT_EQ(options->openUrl, "qx://user/42");
    EXPECT_EQ(options->driveFile, "script.txt");
    EXPECT_TRUE(options->exitAfterFirstScreen);
    EXPECT_TRUE(options->listRoutes);
    EXPECT_EQ(options->tileUrlTemplate, "http://127.0.0.1:8080/tiles/{z}/{x}/{y}.png");
    EXPECT_FALSE(options->helpRequested);
}

TEST(LaunchOptions, DefaultsWhenNothingIsGiven)
{
    // A null error pointer is passed here and below; these parses succeed, so no error text is
    // needed.
    const auto options = LaunchOptions::parse({}, nullptr);
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->apiBaseUrl.isEmpty());
    EXPECT_FALSE(options->location);
    EXPECT_EQ(options->screenshotDelayMs, LaunchOptions::kDefaultScreenshotDelayMs);
    EXPECT_FALSE(options->exitAfterFirstScreen);
    EXPECT_FALSE(options->listRoutes);

    const auto withNmea
        = LaunchOptions::parse(args({ "--nmea", "track.nmea", "--speech-input", "voice.pcm",
                                   "--screenshot", "a.png", "--motion", "shake.motion" }),
            nullptr);
    ASSERT_TRUE(withNmea);
    EXPECT_EQ(withNmea->nmeaFile, "track.nmea");
    EXPECT_EQ(withNmea->speechInputFile, "voice.pcm");
    EXPECT_EQ(withNmea->motionFile, "shake.motion");
    // With --screenshot but no --after, the delay stays at 3000 ms.
    EXPECT_EQ(withNmea->screenshotDelayMs, 3000);
    // --help on its own is a successful parse that only raises helpRequested.
    EXPECT_TRUE(LaunchOptions::parse(args({ "--help" }), nullptr)->helpRequested);
}

TEST(LaunchOptions, RefusesBadValues)
{
    // Each case must fail, and the error must contain the paired word. For example, --after
    // without --screenshot must name --screenshot, a latitude of 91 is out of the -90..90 range, a
    // location with one number or with letters is refused, and --location together with --nmea
    // must mention "exclude".
    const std::vector<std::pair<QStringList, const char*>> cases {
        { args({ "--api", "ftp://host/api/" }), "--api" },
        { args({ "--api", "not a url" }), "--api" },
        { args({ "--location", "91,10" }), "--location" },
        { args({ "--location", "39.9" }), "--location" },
        { args({ "--location", "a,b" }), "--location" },
        { args({ "--location", "1,2", "--nmea", "f" }), "exclude" },
        { args({ "--after", "100" }), "--screenshot" },
        { args({ "--screenshot", "a.png", "--after", "-5" }), "--after" },
        { args({ "--open", "http://example.com/" }), "--open" },
        { args({ "--data-dir" }), "data-dir" },
        { args({ "--data-dir", "" }), "--data-dir" },
        { args({ "--speech-input", "" }), "--speech-input" },
        { args({ "--motion", "" }), "--motion" },
        { args({ "--tiles", "http://127.0.0.1/tiles/{z}/{x}.png" }), "--tiles" },
        { args({ "--tiles", "file:///tmp/{z}/{x}/{y}.png" }), "--tiles" },
        { args({ "--tiles", "/tiles/{z}/{x}/{y}.png" }), "--tiles" },
        { args({ "--bogus" }), "bogus" },
        { args({ "stray" }), "stray" },
    };
    // The arguments are streamed into each failure message so that a failing case can be told
    // apart from the others.
    for (const auto& [arguments, mention] : cases) {
        QString error;
        EXPECT_FALSE(LaunchOptions::parse(arguments, &error)) << arguments.join(' ').toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(mention)))
            << arguments.join(' ').toStdString() << " -> " << error.toStdString();
    }
}

TEST(LaunchOptions, UsageNamesEveryOption)
{
    // Only the presence of each name is checked, not what the text says about it; the flag-only
    // options are not in this list.
    const QString usage = LaunchOptions::usage();
    for (const char* name :
        { "--data-dir", "--api", "--location", "--nmea", "--motion", "--speech-input", "--chat-ca",
            "--tiles", "--screenshot", "--after", "--open", "--drive" })
        EXPECT_TRUE(usage.contains(QString::fromLatin1(name))) << name;
}

} // namespace
