/*
 * Registers the driver commands "tell" and "hear", which let two driven apps wait on each other
 * through empty note files in the folder named by DUV_DRIVE_MEETING. Both go through notePath,
 * which turns a script's word into a file path or an error message. "tell" creates the file;
 * "hear" checks for it every 50 ms through pollUntilHeard until it exists or the time limit
 * passes. Each command reports through its Done callback, except that a "hear" whose driver is
 * destroyed while waiting reports nothing.
 */
#include "app/DriveMeeting.h"

#include "platform/kit/ScreenDriver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kHearPollMs = 50;

// The note's file; empty when there is no meeting folder or the name is not a plain
// word (a script names no path).
QString notePath(const QString& name, QString* error)
{
    // The pattern admits no slash or dot, so a name such as "../x" is rejected and the note lands
    // directly inside the folder.
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9-]+$"));
    const QString folder = qEnvironmentVariable("DUV_DRIVE_MEETING");
    if (folder.isEmpty()) {
        *error = QStringLiteral("no meeting folder (DUV_DRIVE_MEETING is not set)");
        return {};
    }
    if (!word.match(name).hasMatch()) {
        *error
            = QStringLiteral("a note's name is letters, digits and dashes, not \"%1\"").arg(name);
        return {};
    }
    return QDir(folder).filePath(name);
}

void pollUntilHeard(QPointer<ScreenDriver> driver, const QString& path, const QString& name,
    const QElapsedTimer& started, int ms, ScreenDriver::Done done)
{
    // The QPointer turns null when the driver is destroyed during the wait; the poll then stops
    // without calling done.
    if (!driver)
        return;
    if (QFile::exists(path)) {
        done(DriverResult::success());
        return;
    }
    if (started.elapsed() >= ms) {
        done(DriverResult::failure(
            QStringLiteral("the other app did not tell \"%1\" within %2 ms (%3)")
                .arg(name)
                .arg(ms)
                .arg(driver->describeWindow())));
        return;
    }
    // With the driver as the timer's context, Qt drops the pending call if the driver is deleted.
    // The copied timer keeps measuring from the first check, so with 30000 ms the failure comes
    // after about 600 checks.
    QTimer::singleShot(
        kHearPollMs, driver, [=] { pollUntilHeard(driver, path, name, started, ms, done); });
}

} // namespace

void DriveMeeting::installCommands()
{
    ScreenDriver::registerCommand(QStringLiteral("tell"),
        [](ScreenDriver&, const ScreenDriver::CommandLine& line, ScreenDriver::Done done) {
            QString error;
            const QString path = notePath(line.rest, &error);
            if (path.isEmpty()) {
                done(DriverResult::failure(QStringLiteral("tell: %1").arg(error)));
                return;
            }
            QFile note(path);
            // Opening WriteOnly creates the file, or empties an existing one, and writes nothing:
            // the file's existence is the message, so telling the same name twice still succeeds.
            done(note.open(QIODevice::WriteOnly)
                    ? DriverResult::success()
                    : DriverResult::failure(QStringLiteral("tell: cannot write %1").arg(path)));
        });
    ScreenDriver::registerCommand(QStringLiteral("hear"),
        [](ScreenDriver& driver, const ScreenDriver::CommandLine& line, ScreenDriver::Done done) {
            // timed starts true only with exactly two arguments, and toInt sets it false when the
            // second one is not a number; with one argument the default 30000 ms applies.
            bool timed = line.args.size() == 2;
            const int ms = timed ? line.args.at(1).toInt(&timed) : kDefaultHearMs;
            // This rejects a missing name, more than two arguments, or an MS that is not a number.
            if (line.args.isEmpty() || line.args.size() > 2 || (line.args.size() == 2 && !timed)) {
                done(DriverResult::failure(QStringLiteral("usage: hear NAME [MS]")));
                return;
            }
            QString error;
            const QString path = notePath(line.args.at(0), &error);
            if (path.isEmpty()) {
                done(DriverResult::failure(QStringLiteral("hear: %1").arg(error)));
                return;
            }
            QElapsedTimer started;
            started.start();
            // The first check runs at once, so a note that is already there succeeds without
            // waiting.
            pollUntilHeard(&driver, path, line.args.at(0), started, ms, std::move(done));
        });
}
