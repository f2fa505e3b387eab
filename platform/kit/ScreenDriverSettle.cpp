#include "platform/kit/ScreenDriverSettle.h"

#include "platform/kit/ScreenDriverScan.h"
#include "platform/kit/Scroller.h"

#include <QAbstractAnimation>
#include <QHash>
#include <QStringList>
#include <QWidget>

namespace {

QHash<QString, ScreenDriverSettle::Probe>& probes()
{
    static QHash<QString, ScreenDriverSettle::Probe> all;
    return all;
}

// Names the widget an animation moves, or the animation itself.
QString ownerName(const QObject* object)
{
    for (const QObject* o = object; o; o = o->parent()) {
        if (const auto* widget = qobject_cast<const QWidget*>(o))
            return ScreenDriverScan::className(widget);
    }
    return QString::fromLatin1(object->metaObject()->className());
}

} // namespace

void ScreenDriverSettle::registerProbe(const QString& name, Probe probe)
{
    if (probe)
        probes().insert(name, std::move(probe));
    else
        probes().remove(name);
}

QString ScreenDriverSettle::busyWith(QWidget* window)
{
    if (!window)
        return {};
    QStringList busy;
    QStringList moving;
    for (const QAbstractAnimation* a : window->findChildren<QAbstractAnimation*>()) {
        // A group's members report through the group.
        if (a->state() == QAbstractAnimation::Running && !a->group())
            moving.append(ownerName(a));
    }
    for (const Scroller* s : window->findChildren<Scroller*>()) {
        if (s->isMoving())
            moving.append(ownerName(s));
    }
    if (!moving.isEmpty()) {
        moving.removeDuplicates();
        busy.append(
            QStringLiteral("animations running in %1").arg(moving.join(QStringLiteral(", "))));
    }
    // Sorted: the message reads the same from run to run.
    QStringList names = probes().keys();
    names.sort();
    for (const QString& name : std::as_const(names)) {
        const QString doing = probes().value(name)();
        if (!doing.isEmpty())
            busy.append(QStringLiteral("%1: %2").arg(name, doing));
    }
    return busy.join(QStringLiteral("; "));
}
