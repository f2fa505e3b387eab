/*
 * Adds an "alert" command to the screen driver. The command polls the window every 50 ms for an
 * alert button with the given title and taps it once nothing covers the button's centre. Each poll
 * is rescheduled by a single-shot timer with the driver as its context. Once the driver's default
 * wait runs out, the command fails and names either the window or the buttons on screen.
 */
#include "shell/alert/InstallShellAlerts.h"

#include "platform/kit/Button.h"
#include "platform/kit/ChoiceOverlay.h"
#include "platform/kit/ScreenDriver.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace {

constexpr int kPollMs = 50;

// A tap at `centre` would reach `button` (an overlay above it would take the tap).
bool isUncovered(QWidget* window, QWidget* button, const QPoint& centre)
{
    // A hidden window cannot be hit-tested, so the button counts as reachable.
    if (!window->isVisible())
        return true; // nothing to hit-test against
    QWidget* hit = window->childAt(centre);
    // A hit on one of the button's children, such as its title label, still reaches the button.
    return hit == button || button->isAncestorOf(hit);
}

void answerWhenShown(QPointer<ScreenDriver> driver, const QString& title,
    const QElapsedTimer& started, ScreenDriver::Done done)
{
    // If the driver was deleted between polls, the wait ends here without calling done.
    if (!driver)
        return;
    QWidget* window = driver->window();
    if (Button* button = ChoiceOverlay::answerButton(window, title)) {
        const QPoint centre = button->mapTo(window, button->rect().center());
        if (isUncovered(window, button, centre)) {
            done(driver->tapAt(centre));
            return;
        }
    }
    // The same started timer is copied into every rescheduled call, so elapsed() measures from
    // when the command began, not from the last poll.
    if (started.elapsed() >= ScreenDriver::kDefaultWaitForMs) {
        const QStringList shown = ChoiceOverlay::answerTitles(window);
        done(DriverResult::failure(shown.isEmpty()
                ? QStringLiteral("no alert shows a button \"%1\" (%2)")
                      .arg(title, driver->describeWindow())
                : QStringLiteral("the alert on top has no button \"%1\" (buttons: %2)")
                      .arg(title, shown.join(QStringLiteral(" | ")))));
        return;
    }
    QTimer::singleShot(kPollMs, driver,
        [driver, title, started, done] { answerWhenShown(driver, title, started, done); });
}

} // namespace

void installShellAlerts()
{
    ScreenDriver::registerCommand(QStringLiteral("alert"),
        [](ScreenDriver& driver, const ScreenDriver::CommandLine& line, ScreenDriver::Done done) {
            // The arguments are joined with single spaces, so a title made of several words
            // survives the command line's splitting.
            const QString title = line.args.join(QLatin1Char(' '));
            if (title.isEmpty()) {
                done(DriverResult::failure(QStringLiteral("usage: alert BUTTON")));
                return;
            }
            QElapsedTimer started;
            started.start();
            answerWhenShown(&driver, title, started, std::move(done));
        });
}
