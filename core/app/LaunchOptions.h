#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// The command-line options of `duv`. Each overrides the saved setting for this run
// only. parse() checks them; current() holds the ones of this run for the
// subsystems that read them later (location service, chat).
class LaunchOptions final
{
public:
    struct Position
    {
        double latitude = 0;
        double longitude = 0;
    };

    static constexpr int kDefaultScreenshotDelayMs = 3000;

    QString dataDirectory; // --data-dir DIR
    QString apiBaseUrl; // --api URL, ends in "/"
    std::optional<Position> location; // --location LAT,LON
    QString nmeaFile; // --nmea FILE
    // Accelerometer samples a shake plays (the driver's `shake`, the key chord).
    QString motionFile; // --motion FILE
    // Raw 16 kHz mono 16-bit PCM played as the microphone of speech input.
    QString speechInputFile; // --speech-input FILE
    QString chatCaFile; // --chat-ca FILE
    // Where the maps' tiles come from: "{z}", "{x}" and "{y}" are filled in.
    QString tileUrlTemplate; // --tiles URL
    QString screenshotFile; // --screenshot FILE
    int screenshotDelayMs = kDefaultScreenshotDelayMs; // --after MS
    QString openUrl; // --open URL
    QString driveFile; // --drive FILE
    // Print how long the launch took to open its first screen, then quit
    // (the cold-start measurement).
    bool exitAfterFirstScreen = false; // --exit-after-first-screen
    bool listRoutes = false; // --list-routes
    bool helpRequested = false; // --help

    /// Parses the arguments after the program name. On a refusal returns nullopt and
    /// puts the reason in `error`.
    [[nodiscard]] static std::optional<LaunchOptions> parse(
        const QStringList& arguments, QString* error);
    [[nodiscard]] static QString usage();

    [[nodiscard]] static const LaunchOptions& current();
    static void setCurrent(const LaunchOptions& options);
};
