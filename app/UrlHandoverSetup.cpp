#include "app/UrlHandoverSetup.h"

#include "platform/kit/AppLifecycle.h"
#include "platform/net/UrlHandover.h"
#include "platform/store/AppPaths.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include "platform/kit/ScreenDriver.h"

QString UrlHandoverSetup::socketPath()
{
    return AppPaths::dataDirectory() + QStringLiteral("/duv.socket");
}

bool UrlHandoverSetup::handToRunningInstance(const QUrl& url)
{
    return UrlHandover::handOver(socketPath(), url);
}

void UrlHandoverSetup::install(QObject* owner)
{
    auto* handover = new UrlHandover(socketPath(), owner);
    QObject::connect(handover, &UrlHandover::urlReceived, &AppLifecycle::shared(),
        &AppLifecycle::openUrl);
    if (!handover->listen())
        qWarning("duv: links from later starts cannot reach this one (no socket at %s)",
            qPrintable(handover->socketPath()));

    ScreenDriver::registerCommand(QStringLiteral("handover"),
        [](ScreenDriver&, const ScreenDriver::CommandLine& line, ScreenDriver::Done done) {
            if (line.args.size() != 1) {
                done(DriverResult::failure(QStringLiteral("usage: handover URL")));
                return;
            }
            auto* start = new QProcess;
            start->setProgram(QCoreApplication::applicationFilePath());
            start->setArguments({ QStringLiteral("--data-dir"), AppPaths::dataDirectory(),
                QStringLiteral("--open"), line.args.first() });
            start->setProcessChannelMode(QProcess::ForwardedChannels);
            QObject::connect(start, &QProcess::finished, start,
                [start, done](int code, QProcess::ExitStatus status) {
                    start->deleteLater();
                    done(status == QProcess::NormalExit && code == 0
                            ? DriverResult::success()
                            : DriverResult::failure(
                                  QStringLiteral("handover: the second start ended with %1")
                                      .arg(code)));
                });
            QObject::connect(start, &QProcess::errorOccurred, start,
                [start, done](QProcess::ProcessError error) {
                    if (error != QProcess::FailedToStart)
                        return;
                    start->deleteLater();
                    done(DriverResult::failure(QStringLiteral("handover: no second start")));
                });
            start->start();
            // A start that found nobody to hand to would run on as a second window.
            QTimer::singleShot(10'000, start, [start] { start->kill(); });
        });
}
