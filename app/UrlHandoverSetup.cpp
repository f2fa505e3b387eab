/*
 * Keeps one instance per data folder and lets later starts pass links to it over a socket file in
 * that folder. claimDataFolder takes a process-long lock. A start that cannot get it calls
 * handToRunningInstance; the start that holds it calls install to make the receiver and register
 * two driver commands, then calls listen. Received URLs go to AppLifecycle::openUrl. Both driver
 * commands start this same program again through startSecond and judge the journey by how that
 * second process ends.
 */
#include "app/UrlHandoverSetup.h"

#include "platform/kit/AppLifecycle.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/net/UrlHandover.h"
#include "platform/store/AppPaths.h"
#include "platform/store/DataFolderLock.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <functional>

QString UrlHandoverSetup::socketPath()
{
    return AppPaths::dataDirectory() + QStringLiteral("/duv.socket");
}

bool UrlHandoverSetup::claimDataFolder()
{
    // The static lock lives until the process ends, so the folder stays held after the call
    // returns; a later call reuses the same lock object.
    static DataFolderLock lock(AppPaths::dataDirectory());
    return lock.tryLock();
}

bool UrlHandoverSetup::handToRunningInstance(const QUrl& url)
{
    // The running app answers from its event loop, which may be busy a while, and
    // listens only once its start is through.
    constexpr int kPatientMs = 5000;
    return UrlHandover::handOverToStartingInstance(socketPath(), url, kPatientMs);
}

namespace {

// A second start of this program on the same data folder, given `--open url` unless
// empty; `ended` has its exit status (-1: it did not end by itself, or never began).
void startSecond(const QString& url, std::function<void(int)> ended)
{
    // The process has no Qt parent; it deletes itself through deleteLater once it finishes or
    // fails to start.
    auto* start = new QProcess;
    start->setProgram(QCoreApplication::applicationFilePath());
    // Passing the data folder explicitly makes the child compete for this instance's folder.
    QStringList arguments { QStringLiteral("--data-dir"), AppPaths::dataDirectory() };
    if (!url.isEmpty())
        arguments << QStringLiteral("--open") << url;
    start->setArguments(arguments);
    // Forwarded channels let the child's messages appear in this process's own output.
    start->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(
        start, &QProcess::finished, start, [start, ended](int code, QProcess::ExitStatus status) {
            start->deleteLater();
            ended(status == QProcess::NormalExit ? code : -1);
        });
    QObject::connect(
        start, &QProcess::errorOccurred, start, [start, ended](QProcess::ProcessError error) {
            // Other errors, such as a crash, are followed by finished, which reports them.
            // FailedToStart has no finished after it, so it is reported here.
            if (error != QProcess::FailedToStart)
                return;
            start->deleteLater();
            ended(-1);
        });
    start->start();
    // A start that stayed would be a second app on the same data.
    QTimer::singleShot(15'000, start, [start] { start->kill(); });
}

} // namespace

UrlHandover* UrlHandoverSetup::install(QObject* owner)
{
    auto* handover = new UrlHandover(socketPath(), owner);
    QObject::connect(
        handover, &UrlHandover::urlReceived, &AppLifecycle::shared(), &AppLifecycle::openUrl);

    ScreenDriver::registerCommand(QStringLiteral("handover"),
        [](ScreenDriver&, const ScreenDriver::CommandLine& line, ScreenDriver::Done done) {
            if (line.args.size() != 1) {
                done(DriverResult::failure(QStringLiteral("usage: handover URL")));
                return;
            }
            startSecond(line.args.first(), [done](int code) {
                // Only exit code 0 passes, which main returns when the running instance took the
                // link.
                done(code == 0
                        ? DriverResult::success()
                        : DriverResult::failure(
                            QStringLiteral("handover: the second start ended with %1").arg(code)));
            });
        });
    ScreenDriver::registerCommand(QStringLiteral("secondstart"),
        [](ScreenDriver&, const ScreenDriver::CommandLine& line, ScreenDriver::Done done) {
            if (line.args.size() > 1) {
                done(DriverResult::failure(QStringLiteral("usage: secondstart [URL]")));
                return;
            }
            // value(0) gives an empty string when there is no argument, so the child then gets no
            // --open.
            startSecond(line.args.value(0), [done](int code) {
                // Any positive code passes, since main returns 1 when the folder is in use; 0 or
                // -1 fails.
                done(code > 0 ? DriverResult::success()
                              : DriverResult::failure(QStringLiteral(
                                  "secondstart: the second start was not turned away")));
            });
        });
    return handover;
}

void UrlHandoverSetup::listen(UrlHandover* handover)
{
    // A failed listen only logs a warning; the app runs on without receiving links from later
    // starts.
    if (!handover->listen())
        qWarning("duv: links from later starts cannot reach this one (no socket at %s)",
            qPrintable(handover->socketPath()));
}
