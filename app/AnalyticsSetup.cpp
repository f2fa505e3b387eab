/*
 * Replaces the app's analytics with one that appends each event to a JSON-lines log in the data
 * folder, and registers the driver command "recorded" that searches that log. The log is a
 * function-local static, so it outlives install; the hook and the command's lambda both use it
 * through that static.
 */
#include "app/AnalyticsSetup.h"

#include "core/app/CoreHooks.h"
#include "platform/device/AnalyticsLog.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/store/AppPaths.h"

#include <QWidget>
#include <algorithm>
#include <memory>

namespace {

// Passes each event's name and label to the log unchanged.
class LoggedAnalytics final : public CoreHooks::Analytics
{
public:
    explicit LoggedAnalytics(AnalyticsLog* log)
        : m_log(log)
    { }
    // The application key and the report policy are for a remote service; there is none.
    void event(const QString& name, const QString& label) override { m_log->record(name, label); }

private:
    AnalyticsLog* m_log;
};

} // namespace

void AnalyticsSetup::install()
{
    static const auto log
        = std::make_unique<AnalyticsLog>(AppPaths::dataDirectory() + QStringLiteral("/analytics.jsonl"));
    CoreHooks::setAnalytics(std::make_unique<LoggedAnalytics>(log.get()));

    ScreenDriver::registerCommand(QStringLiteral("recorded"),
        [](ScreenDriver&, const ScreenDriver::CommandLine& line, ScreenDriver::Done done) {
            // One or two words are accepted, e.g. "recorded signup" or "recorded signup Website".
            if (line.args.isEmpty() || line.args.size() > 2) {
                done(DriverResult::failure(QStringLiteral("usage: recorded EVENT [LABEL]")));
                return;
            }
            // The words are joined with one space to match the entries of events(), which are
            // compared as "EVENT LABEL" strings.
            const QString wanted = line.args.join(u' ');
            const QStringList events = log->events();
            // With a label the match must be exact; without one, "signup" matches both "signup"
            // and "signup Website" but not "signups".
            const bool found = line.args.size() == 2
                ? events.contains(wanted)
                : std::any_of(events.cbegin(), events.cend(), [&](const QString& e) {
                      return e == wanted || e.startsWith(wanted + u' ');
                  });
            // On failure every recorded event is listed, so the log shows what was recorded
            // instead.
            done(found ? DriverResult::success()
                       : DriverResult::failure(QStringLiteral("recorded: no \"%1\" among [%2]")
                                                   .arg(wanted, events.join(QStringLiteral(", ")))));
        });
}
