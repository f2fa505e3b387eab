/*
 * Decides what keeps a window from settling: busyWith walks the window's child animations,
 * Scrollers and kit Timers, then asks each registered probe, and joins whatever is still busy into
 * one message. Probes live in one process-wide table keyed by name, shared by every window.
 * Objects marked self-paced, directly or through any ancestor, are left out of the animation and
 * timer checks. selfPacedMoving reports only those marked animations, so a caller can tell the two
 * kinds apart.
 */
#include "platform/kit/ScreenDriverSettle.h"

#include "platform/kit/ScreenDriverScan.h"
#include "platform/kit/Scroller.h"
#include "platform/kit/Timer.h"

#include <QAbstractAnimation>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace {

// A one-off timer due this soon is part of the step that set it (a reload just after an
// edit, the next step of the start); later ones (a loading time-out) are not.
constexpr qint64 kSoonMs = 1000;

// A function-local static, built on first use, so every caller shares one table.
QHash<QString, ScreenDriverSettle::Probe>& probes()
{
    static QHash<QString, ScreenDriverSettle::Probe> all;
    return all;
}

constexpr char kSelfPacedProperty[] = "duvSelfPaced";

// Walks from `object` up through its parents, so marking a container also covers everything it
// owns.
bool isSelfPaced(const QObject* object)
{
    for (const QObject* o = object; o; o = o->parent()) {
        if (o->property(kSelfPacedProperty).toBool())
            return true;
    }
    return false;
}

// Names the widget an animation moves, or the animation itself.
QString ownerName(const QObject* object)
{
    // The nearest widget ancestor names the busy thing, so two animations of one view show as one
    // name once duplicates go. With no widget above, the object's own meta class name is used.
    for (const QObject* o = object; o; o = o->parent()) {
        if (const auto* widget = qobject_cast<const QWidget*>(o))
            return ScreenDriverScan::className(widget);
    }
    return QString::fromLatin1(object->metaObject()->className());
}

} // namespace

void ScreenDriverSettle::registerProbe(const QString& name, Probe probe)
{
    // An empty std::function counts as removal, so passing {} unregisters `name`; removing an
    // unknown name does nothing.
    if (probe)
        probes().insert(name, std::move(probe));
    else
        probes().remove(name);
}

void ScreenDriverSettle::setSelfPaced(QObject* object)
{
    if (object)
        object->setProperty(kSelfPacedProperty, true);
}

bool ScreenDriverSettle::selfPacedMoving(QWidget* window)
{
    if (!window)
        return false;
    // Searches all descendants. Members of a group are skipped, so a running group is judged once,
    // on its own mark.
    const auto animations = window->findChildren<QAbstractAnimation*>();
    return std::any_of(animations.begin(), animations.end(), [](const QAbstractAnimation* a) {
        return a->state() == QAbstractAnimation::Running && !a->group() && isSelfPaced(a);
    });
}

QString ScreenDriverSettle::busyWith(QWidget* window)
{
    if (!window)
        return {};
    QStringList busy;
    QStringList moving;
    for (const QAbstractAnimation* a : window->findChildren<QAbstractAnimation*>()) {
        // A group's members report through the group.
        if (a->state() == QAbstractAnimation::Running && !a->group() && !isSelfPaced(a))
            moving.append(ownerName(a));
    }
    // Scrollers count while flinging or animating; they are not filtered by the self-paced mark.
    for (const Scroller* s : window->findChildren<Scroller*>()) {
        if (s->isMoving())
            moving.append(ownerName(s));
    }
    QStringList waiting;
    for (const Timer* t : window->findChildren<Timer*>()) {
        // Only single-shot timers due within kSoonMs count. A repeating timer, or one due in 5000
        // ms, would otherwise keep the window from ever settling.
        if (t->isActive() && t->isSingleShot() && t->remainingMs() <= kSoonMs && !isSelfPaced(t))
            waiting.append(ownerName(t));
    }
    if (!moving.isEmpty()) {
        moving.removeDuplicates();
        busy.append(
            QStringLiteral("animations running in %1").arg(moving.join(QStringLiteral(", "))));
    }
    if (!waiting.isEmpty()) {
        waiting.removeDuplicates();
        busy.append(QStringLiteral("timers due in %1").arg(waiting.join(QStringLiteral(", "))));
    }
    // Sorted: the message reads the same from run to run.
    QStringList names = probes().keys();
    names.sort();
    for (const QString& name : std::as_const(names)) {
        // A probe named "api" that answers "2 requests" adds "api: 2 requests", for example
        // "animations running in SheetView; api: 2 requests".
        const QString doing = probes().value(name)();
        if (!doing.isEmpty())
            busy.append(QStringLiteral("%1: %2").arg(name, doing));
    }
    return busy.join(QStringLiteral("; "));
}
