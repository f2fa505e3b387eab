/*
 * Turns the command line into a LaunchOptions value and keeps this run's copy in a function-local
 * static. Each valued option is declared from the kSpecs table and the three flags are declared by
 * hand. Because usage() builds its help from the same declarations, the help always lists exactly
 * what parse() accepts. parse() reads every value first, then checks the options one at a time and
 * stops at the first refusal. setCurrent() replaces the stored copy and current() hands out a
 * reference to it.
 */
#include "core/app/LaunchOptions.h"

#include "platform/kit/MapView.h"

#include <QCommandLineParser>
#include <cmath>

namespace {

// The static is built on first use, so current() returns default-constructed options if
// setCurrent() has not been called yet.
LaunchOptions& currentOptions()
{
    static LaunchOptions options;
    return options;
}

// Accepts exactly two comma-separated numbers. For example " 31.2, 121.5 " gives {31.2, 121.5},
// while "31.2" or "1,2,3" is refused. The bounds are inclusive, so 90,180 passes and 90.1,0 does
// not.
std::optional<LaunchOptions::Position> parsePosition(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return std::nullopt;
    bool okLat = false;
    bool okLon = false;
    const double lat = parts[0].trimmed().toDouble(&okLat);
    const double lon = parts[1].trimmed().toDouble(&okLon);
    // "nan" and "inf" parse as numbers; NaN would also slip through the range test.
    if (!okLat || !okLon || !std::isfinite(lat) || !std::isfinite(lon))
        return std::nullopt;
    if (lat < -90 || lat > 90 || lon < -180 || lon > 180)
        return std::nullopt;
    return LaunchOptions::Position { lat, lon };
}

// One valued option: its long name, the value placeholder shown in the help text, and its
// description.
struct Spec
{
    const char* name;
    const char* value;
    const char* description;
};

const Spec kSpecs[] = {
    { "data-dir", "DIR", "Keep every file of the app under DIR." },
    { "api", "URL", "API base URL for this run (ends in /api/)." },
    { "location", "LAT,LON", "Use a fixed position." },
    { "nmea", "FILE", "Replay a recorded NMEA log as the position." },
    { "motion", "FILE", "Accelerometer samples (x y z in g, one a line) a shake plays." },
    { "speech-input", "FILE", "Play raw 16 kHz mono 16-bit PCM as the microphone." },
    { "chat-ca", "FILE", "Trust this CA certificate, and only it, for the chat server." },
    { "tiles", "URL", "Map tiles for this run: an http(s) URL with {z}, {x} and {y}." },
    { "screenshot", "FILE", "Render the window to a PNG file, then quit." },
    { "after", "MS", "Milliseconds before the screenshot (default 3000)." },
    { "open", "URL", "Open a qx:// route once the first screen is up." },
    { "drive", "FILE", "Run a script of user actions, then quit." },
};

// Shared by parse() and usage(), so the options that are parsed and the options that are listed
// cannot drift apart.
void addOptions(QCommandLineParser& parser)
{
    for (const Spec& spec : kSpecs) {
        parser.addOption(QCommandLineOption(QString::fromLatin1(spec.name),
            QString::fromLatin1(spec.description), QString::fromLatin1(spec.value)));
    }
    parser.addOption(QCommandLineOption(QStringLiteral("exit-after-first-screen"),
        QStringLiteral("Print the time to the first screen, then quit.")));
    parser.addOption(QCommandLineOption(QStringLiteral("list-routes"),
        QStringLiteral("Print the routes that open a screen (pattern, kind, class), then quit.")));
    parser.addOption(QCommandLineOption(
        { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Show the options.")));
}

} // namespace

std::optional<LaunchOptions> LaunchOptions::parse(const QStringList& arguments, QString* error)
{
    // The message is stored only when a receiver was given; with a null error the caller just gets
    // nullopt.
    auto fail = [error](const QString& message) -> std::optional<LaunchOptions> {
        if (error)
            *error = message;
        return std::nullopt;
    };

    QCommandLineParser parser;
    // In this mode a single-dash word such as -api is read as --api, not as the letters a, p and
    // i.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    addOptions(parser);
    // QCommandLineParser skips the first entry as the program name, so a name is put in front of
    // the arguments, which start after it.
    if (!parser.parse(QStringList { QStringLiteral("duv") } + arguments))
        return fail(parser.errorText());
    // Stray words are refused, and only the first one is named in the message.
    if (!parser.positionalArguments().isEmpty())
        return fail(
            QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first()));

    LaunchOptions options;
    options.helpRequested = parser.isSet(QStringLiteral("help"));
    options.dataDirectory = parser.value(QStringLiteral("data-dir"));
    options.nmeaFile = parser.value(QStringLiteral("nmea"));
    options.motionFile = parser.value(QStringLiteral("motion"));
    options.speechInputFile = parser.value(QStringLiteral("speech-input"));
    options.chatCaFile = parser.value(QStringLiteral("chat-ca"));
    options.screenshotFile = parser.value(QStringLiteral("screenshot"));
    options.openUrl = parser.value(QStringLiteral("open"));
    options.driveFile = parser.value(QStringLiteral("drive"));
    options.exitAfterFirstScreen = parser.isSet(QStringLiteral("exit-after-first-screen"));
    options.listRoutes = parser.isSet(QStringLiteral("list-routes"));

    if (parser.isSet(QStringLiteral("api"))) {
        QString api = parser.value(QStringLiteral("api")).trimmed();
        const QUrl url(api, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty()
            || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
            return fail(QStringLiteral("--api needs an http or https URL, not \"%1\"").arg(api));
        if (!api.endsWith(QLatin1Char('/')))
            api.append(QLatin1Char('/'));
        options.apiBaseUrl = api;
    }
    if (parser.isSet(QStringLiteral("tiles"))) {
        options.tileUrlTemplate = parser.value(QStringLiteral("tiles")).trimmed();
        // The template is trimmed before the check, and the trimmed form is what gets stored.
        if (!MapView::isTileUrlTemplate(options.tileUrlTemplate))
            return fail(QStringLiteral("--tiles needs an http or https URL with {z}, {x} and {y},"
                                       " not \"%1\"")
                            .arg(options.tileUrlTemplate));
    }
    if (parser.isSet(QStringLiteral("location"))) {
        options.location = parsePosition(parser.value(QStringLiteral("location")));
        if (!options.location)
            return fail(QStringLiteral("--location needs LAT,LON in degrees, not \"%1\"")
                            .arg(parser.value(QStringLiteral("location"))));
    }
    // Only one position source may be given: a fixed point or a replayed log. The check runs after
    // --location has already passed its own parse.
    if (options.location && !options.nmeaFile.isEmpty())
        return fail(QStringLiteral("--location and --nmea exclude each other"));
    // The value must be a non-negative integer and is refused without --screenshot. If --after is
    // absent, the field keeps its default of 3000.
    if (parser.isSet(QStringLiteral("after"))) {
        bool ok = false;
        options.screenshotDelayMs = parser.value(QStringLiteral("after")).toInt(&ok);
        if (!ok || options.screenshotDelayMs < 0)
            return fail(QStringLiteral("--after needs a number of milliseconds"));
        if (options.screenshotFile.isEmpty())
            return fail(QStringLiteral("--after goes with --screenshot"));
    }
    if (parser.isSet(QStringLiteral("open"))) {
        // StrictMode refuses malformed URLs, and the scheme must be exactly qx.
        const QUrl url(options.openUrl, QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != QLatin1String("qx"))
            return fail(
                QStringLiteral("--open takes a qx:// URL, not \"%1\"").arg(options.openUrl));
    }
    // For these options an empty field means "not given", so an explicitly empty value such as
    // --nmea "" is refused rather than silently treated as unset.
    for (const char* name :
        { "data-dir", "nmea", "motion", "speech-input", "chat-ca", "screenshot", "drive" }) {
        const QString key = QString::fromLatin1(name);
        if (parser.isSet(key) && parser.value(key).isEmpty())
            return fail(QStringLiteral("--%1 needs a value").arg(key));
    }
    return options;
}

// Builds the help text without parsing anything; the application description appears only here.
QString LaunchOptions::usage()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("duv: meet the people near you."));
    addOptions(parser);
    return parser.helpText();
}

const LaunchOptions& LaunchOptions::current()
{
    return currentOptions();
}

// Copies the whole value over the stored one, so earlier references from current() now see the new
// values.
void LaunchOptions::setCurrent(const LaunchOptions& options)
{
    currentOptions() = options;
}
