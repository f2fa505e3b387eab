/*
 * Registers a "swipe" command with the screen driver that makes up a left-button drag. It sends a
 * press at the start point, eight evenly spaced moves that end on the end point, and a release
 * there. send picks, for each event, whether it goes through the window handle or straight to the
 * target widget, which is chosen once under the start point.
 */
#include "account/onboarding/SwipeCommand.h"

#include "platform/kit/ScreenDriver.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {

constexpr int kSteps = 8;

// Through the window as the window system would deliver it (Qt keeps the pressed
// widget for the moves and the release); a window not shown gets it straight on the
// widget under the first point.
void send(QWidget* window, QWidget* target, QEvent::Type type, const QPointF& pos,
    Qt::MouseButtons buttons)
{
    // Qt's mouse event needs a global position, mapped from the window-relative point.
    const QPointF global(window->mapToGlobal(pos.toPoint()));
    QMouseEvent event(type, pos, pos, global, Qt::LeftButton, buttons, Qt::NoModifier);
    if (QWindow* handle = window->windowHandle(); handle && window->isVisible()) {
        QApplication::sendEvent(handle, &event);
        return;
    }
    // Sent straight to the widget, the event needs coordinates in the target's own frame; pos
    // stays as the window position.
    const QPointF local(target->mapFrom(window, pos.toPoint()));
    QMouseEvent direct(type, local, pos, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &direct);
}

} // namespace

void installSwipeCommand()
{
    ScreenDriver::registerCommand(QStringLiteral("swipe"),
        [](ScreenDriver& driver, const ScreenDriver::CommandLine& line, ScreenDriver::Done done) {
            QList<int> values;
            // Exactly four integers are needed. Every argument is still parsed, and any one that
            // fails to parse turns ok false.
            bool ok = line.args.size() == 4;
            for (const QString& arg : line.args) {
                bool number = false;
                values << arg.toInt(&number);
                ok = ok && number;
            }
            if (!ok || !driver.window()) {
                done(DriverResult::failure(QStringLiteral("usage: swipe X1 Y1 X2 Y2")));
                return;
            }
            QWidget* window = driver.window();
            const QPointF from(values[0], values[1]);
            const QPointF to(values[2], values[3]);
            // The target is fixed at the start point, as for a real press; send uses it only when
            // the window is not shown.
            QWidget* target = window->childAt(from.toPoint());
            if (!target)
                target = window;
            send(window, target, QEvent::MouseButtonPress, from, Qt::LeftButton);
            // Example: from (300, 200) to (20, 200) gives moves at x 265, 230 and so on down to
            // 20, each 35 points apart.
            for (int i = 1; i <= kSteps; ++i) {
                send(window, target, QEvent::MouseMove, from + (to - from) * i / kSteps,
                    Qt::LeftButton);
            }
            // The release carries no held buttons, since the left one has just lifted.
            send(window, target, QEvent::MouseButtonRelease, to, Qt::NoButton);
            done(DriverResult::success());
        });
}
