/*
 * Lets splash tests observe and drive what the user sees. RecordingAnalytics appends events to a
 * shared list, and shownAlert() reads the answerable overlay on a window into a ShownAlert.
 * answerAlert() taps a titled button through ScreenDriver, then runs settleEvents() so slots,
 * finished animations and deferred deletions have happened before the next check.
 */
#pragma once

#include "core/app/CoreHooks.h"
#include "core/splash/QXAlertView.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Button.h"
#include "platform/kit/ChoiceOverlay.h"
#include "platform/kit/Label.h"
#include "platform/kit/ScreenDriver.h"

#include <QCoreApplication>
#include <QPair>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// Analytics events as "name" or "name/label", in order.
class RecordingAnalytics final : public CoreHooks::Analytics
{
public:
    explicit RecordingAnalytics(std::shared_ptr<QStringList> events)
        : m_events(std::move(events))
    { }
    void event(const QString& name, const QString& label) override
    {
        // An empty label logs the name alone; otherwise name and label are joined by '/'.
        m_events->append(label.isEmpty() ? name : name + u'/' + label);
    }

private:
    std::shared_ptr<QStringList> m_events;
};

// What the alert on top of a window shows.
struct ShownAlert
{
    int tag = 0;
    QString title;
    QString message; // for the long-message alert: its bold line, "\n", the rest
    QStringList buttons;
    bool isLongAlert = false;
};

inline std::optional<ShownAlert> shownAlert(QWidget* window)
{
    // Yields nullopt when nothing on the window can be answered, so callers can treat it as "no
    // alert".
    auto* overlay = qobject_cast<ChoiceOverlay*>(ChoiceOverlay::answerableOverlay(window));
    if (!overlay)
        return std::nullopt;
    ShownAlert shown;
    shown.tag = overlay->tag();
    for (int i = 0; i < overlay->numberOfButtons(); ++i)
        shown.buttons.append(overlay->buttonTitle(i));
    // The long alert is checked first. Its message is the description, preceded by the subtitle
    // and a newline when a subtitle label exists.
    if (auto* alert = qobject_cast<QXAlertView*>(overlay)) {
        shown.isLongAlert = true;
        shown.title = alert->title();
        shown.message = alert->descriptionLabel()->text();
        if (alert->subtitleLabel())
            shown.message.prepend(alert->subtitleLabel()->text() + u'\n');
    } else if (auto* alert = qobject_cast<AlertView*>(overlay)) {
        shown.title = alert->title();
        shown.message = alert->message();
    } else {
        shown.tag = overlay->tag();
    }
    return shown;
}

// Runs queued calls, animation ends and deferred deletions.
inline void settleEvents()
{
    // Ten rounds let events posted by earlier rounds, such as deleteLater from a finished
    // animation, also run.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Taps the button titled `title` of the overlay on top, as a user would.
[[nodiscard]] inline ::testing::AssertionResult answerAlert(QWidget* window, const QString& title)
{
    Button* button = ChoiceOverlay::answerButton(window, title);
    if (!button) {
        // The failure lists every title on top, joined by '|', to show what was there instead.
        return ::testing::AssertionFailure()
            << "no button \"" << title.toStdString() << "\" on top; buttons: "
            << ChoiceOverlay::answerTitles(window).join(u'|').toStdString();
    }
    ScreenDriver driver(window);
    // The tap goes to the button's centre in window coordinates, as a touch would, so overlays
    // covering the button are honoured.
    const DriverResult tapped = driver.tapAt(button->mapTo(window, button->rect().center()));
    if (!tapped.ok)
        return ::testing::AssertionFailure() << tapped.message.toStdString();
    settleEvents();
    return ::testing::AssertionSuccess();
}
