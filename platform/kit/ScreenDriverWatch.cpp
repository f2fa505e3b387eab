/*
 * Enforces a journey's strict rules each time check is called while a script runs, in a fixed
 * order: an unexpected alert first, then "(null)" or "nil" in any visible text, then a loading
 * indicator shown too long. The first problem found is returned, and the rest are not looked at.
 * State carried between calls links them: the alerts the script has been found to expect, the
 * alert now being timed, and when each loading indicator was first seen. reset clears that state
 * for a new script.
 */
#include "platform/kit/ScreenDriverWatch.h"

#include "platform/kit/ActivityIndicator.h"
#include "platform/kit/ChoiceOverlay.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/kit/ScreenDriverScan.h"

#include <QRegularExpression>
#include <QWidget>

namespace {

// Lines a script may put between the step that brings an alert up and the line that
// answers it.
bool passesOverAlert(const QString& command)
{
    // Only these commands may sit between an alert's appearance and its answer; any other command
    // ends the look-ahead.
    static const QStringList kPassing { QStringLiteral("wait"), QStringLiteral("shot"),
        QStringLiteral("waitfor"), QStringLiteral("settled"), QStringLiteral("gone") };
    return kPassing.contains(command);
}

bool isSkipped(const QString& line)
{
    // Blank lines and '#' lines are passed over without ending the search.
    const QString t = line.trimmed();
    return t.isEmpty() || t.startsWith(QLatin1Char('#'));
}

// The text a `waitfor` line waits for (its last word is a time-out when a number).
QString waitedText(const ScreenDriver::CommandLine& line)
{
    QStringList words = line.args;
    bool isNumber = false;
    // The last word is a time-out only when there is more than one word. So `waitfor 30` waits for
    // the text "30", while `waitfor Saved 5` waits for "Saved".
    if (words.size() > 1)
        (void)words.last().toLongLong(&isNumber);
    if (isNumber)
        words.removeLast();
    return words.join(QLatin1Char(' ')).simplified();
}

} // namespace

ScreenDriverWatch::ScreenDriverWatch(QWidget* window)
    : m_window(window)
{ }

void ScreenDriverWatch::reset()
{
    m_loading.clear();
    m_expectedAlerts.clear();
    m_newAlert = nullptr;
}

void ScreenDriverWatch::setLoading(QWidget* widget, bool loading)
{
    // A plain dynamic property, read back by loadingIndicators; setting it false stops the widget
    // from counting.
    if (widget)
        widget->setProperty(kLoadingProperty, loading);
}

QString ScreenDriverWatch::check(const QStringList& lines, int from)
{
    // A destroyed window (m_window is a QPointer) has nothing to check.
    if (!m_window)
        return {};
    QString problem = checkAlert(lines, from);
    if (problem.isEmpty())
        problem = checkShownTexts();
    if (problem.isEmpty())
        problem = checkLoading();
    return problem;
}

QString ScreenDriverWatch::checkAlert(const QStringList& lines, int from)
{
    // Alerts that have gone are null in their QPointers and are dropped, so the list holds only
    // live overlays.
    m_expectedAlerts.removeAll(nullptr);
    QWidget* overlay = ChoiceOverlay::answerableOverlay(m_window);
    if (!overlay || m_expectedAlerts.contains(overlay))
        return {};
    // A different overlay restarts the settle clock; the same overlay keeps its start across
    // calls.
    if (overlay != m_newAlert) {
        m_newAlert = overlay;
        m_newAlertSince.start();
    }
    const bool scriptDone = from >= lines.size();
    const bool settled = m_newAlertSince.elapsed() >= kAlertSettleMs;
    const QStringList texts
        = ScreenDriverScan::strings(ScreenDriverScan::textsWithin(m_window, overlay));
    // Looks ahead from the running line. `alert` answers the overlay; `waitfor` expects it only
    // when the wanted text is part of one of the overlay's texts, e.g. `waitfor Delete` matches
    // "Delete photo".
    for (int i = qMax(0, from); i < lines.size(); ++i) {
        if (isSkipped(lines.at(i)))
            continue;
        const ScreenDriver::CommandLine line = ScreenDriver::parseLine(lines.at(i));
        bool expected = line.name == QLatin1String("alert");
        if (line.name == QLatin1String("waitfor")) {
            const QString wanted = waitedText(line);
            expected = !wanted.isEmpty()
                && std::any_of(texts.cbegin(), texts.cend(),
                    [&](const QString& text) { return text.contains(wanted); });
        }
        if (expected) {
            // Once expected, the overlay is remembered, so later calls return early even after the
            // script has moved past the answering line.
            m_expectedAlerts.append(overlay);
            return {};
        }
        if (!passesOverAlert(line.name))
            break;
    }
    // Before kAlertSettleMs have passed, the texts may not be readable yet, so an unmatched alert
    // is given time. With no line left, it is reported at once.
    if (!settled && !scriptDone)
        return {};
    const QString what = scriptDone ? QStringLiteral("an alert was left unanswered")
                                    : QStringLiteral("an alert the script does not answer came up");
    return QStringLiteral("%1 (%2: %3)")
        .arg(what, ScreenDriverScan::className(overlay), texts.join(QStringLiteral(" | ")));
}

QString ScreenDriverWatch::checkShownTexts() const
{
    // What a missing value prints as when it is formatted into a text.
    static const QRegularExpression missing(QStringLiteral("\\(null\\)|\\bnil\\b"));
    // Returns on the first visible text that matches, with the widget's class and its position in
    // window coordinates.
    for (const ScreenDriverScan::Text& t : ScreenDriverScan::texts(m_window)) {
        if (t.text.contains(missing)) {
            return QStringLiteral("the window shows \"%1\" (%2 at %3,%4)")
                .arg(t.text, ScreenDriverScan::className(t.widget))
                .arg(t.rect.x())
                .arg(t.rect.y());
        }
    }
    return {};
}

QList<QWidget*> ScreenDriverWatch::loadingIndicators() const
{
    QList<QWidget*> found;
    // Every descendant is examined; isVisibleTo(m_window) skips those hidden themselves or under a
    // hidden ancestor.
    for (QWidget* w : m_window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(m_window))
            continue;
        auto* indicator = qobject_cast<ActivityIndicator*>(w);
        if ((indicator && indicator->isAnimating()) || w->property(kLoadingProperty).toBool())
            found.append(w);
    }
    return found;
}

QString ScreenDriverWatch::checkLoading()
{
    const QList<QWidget*> shown = loadingIndicators();
    QList<Loading> still;
    for (QWidget* w : shown) {
        // Keeps each indicator's first-seen time across calls. Indicators no longer shown drop out
        // of m_loading, so one that hides and comes back starts its clock again.
        auto it = std::find_if(
            m_loading.begin(), m_loading.end(), [w](const Loading& l) { return l.widget == w; });
        if (it != m_loading.end()) {
            still.append(*it);
        } else {
            Loading fresh { w, {} };
            fresh.since.start();
            still.append(fresh);
        }
    }
    m_loading = still;
    for (const Loading& l : std::as_const(m_loading)) {
        // With the default limit of 10000 ms, an indicator first seen at 0 is reported on the
        // first check after 10000 ms, printed as "10 s".
        if (l.widget && l.since.elapsed() > m_loadingLimitMs) {
            const QWidget* parent = l.widget->parentWidget();
            return QStringLiteral("a loading indicator (%1 in %2) has been up for more than %3 s")
                .arg(ScreenDriverScan::className(l.widget), ScreenDriverScan::className(parent))
                .arg(m_loadingLimitMs / 1000.0);
        }
    }
    return {};
}
