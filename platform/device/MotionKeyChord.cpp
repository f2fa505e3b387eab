/*
 * Turns a press of the Ctrl+Shift+S chord into a Motion shake by filtering every event of the
 * application object. The constructor installs the filter and the destructor removes it again.
 */
#include "platform/device/MotionKeyChord.h"

#include "platform/device/Motion.h"

#include <QCoreApplication>
#include <QKeyEvent>

QKeySequence MotionKeyChord::chord()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
}

MotionKeyChord::MotionKeyChord(Motion* motion, QObject* parent)
    : QObject(parent)
    , m_motion(motion)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

MotionKeyChord::~MotionKeyChord()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool MotionKeyChord::eventFilter(QObject* watched, QEvent* event)
{
    // Key presses sent to objects that are not widgets pass through untouched.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // A held key repeats; one press is one shake.
    if (key->isAutoRepeat() || key->keyCombination() != chord()[0])
        return QObject::eventFilter(watched, event);
    (m_motion ? *m_motion : Motion::shared()).shake();
    // Returning true consumes the press, so the focused widget never receives the chord.
    return true;
}
