/*
 * Turns the focused field's input hints into a keyboard face, paints that face's keys and types
 * into the field through the Keyboard helpers. The face, the shift state and the return title feed
 * KeyboardLayout::keys; relayout() only marks the key list stale, and keys() rebuilds it on the
 * next paint, touch or lookup. A touch follows press, move and release: the press records the
 * nearest key and, for delete, starts the repeat timer; moving off that key cancels it; releasing
 * on the same key acts, unless a held delete has already repeated. setTarget resets the shift, the
 * press and the timer whenever the field changes.
 */
#include "platform/kit/KeyboardPanel.h"

#include "platform/kit/Fonts.h"
#include "platform/kit/Keyboard.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <utility>

using Face = KeyboardLayout::Face;
using Kind = KeyboardKey::Kind;

namespace {

// A held delete waits 500 ms before its first repeat, then deletes every 100 ms, because
// repeatDelete restarts the timer with the shorter interval.
constexpr int kRepeatDelayMs = 500;
constexpr int kRepeatIntervalMs = 100;

const QColor kLettersBackground(208, 211, 217);
const QColor kPadBackground(188, 192, 199);
const QColor kKey(252, 252, 254);
const QColor kFunctionKey(172, 179, 188);
const QColor kShadow(136, 138, 142);
const QColor kLabel(20, 20, 20);
const QColor kActionKey(0, 122, 255);
const QColor kActionKeyPressed(0, 90, 200);

// Digit hints are tested before the e-mail and URL hints, so a field that sets both gets the
// number pad; a null field gets the plain letters.
Face faceFor(const QWidget* field)
{
    if (!field)
        return Face::Letters;
    const Qt::InputMethodHints hints = field->inputMethodHints();
    if (hints & (Qt::ImhDigitsOnly | Qt::ImhDialableCharactersOnly | Qt::ImhFormattedNumbersOnly))
        return Face::NumberPad;
    if (hints & (Qt::ImhEmailCharactersOnly | Qt::ImhUrlCharactersOnly))
        return Face::EmailLetters;
    return Face::Letters;
}

// An upward arrow with a stem, hollow or filled (shift on).
void drawShift(QPainter& painter, const QRectF& key, bool on)
{
    const QPointF c = key.center();
    QPainterPath arrow;
    arrow.moveTo(c.x(), c.y() - 9);
    arrow.lineTo(c.x() + 9, c.y() + 1);
    arrow.lineTo(c.x() + 4, c.y() + 1);
    arrow.lineTo(c.x() + 4, c.y() + 8);
    arrow.lineTo(c.x() - 4, c.y() + 8);
    arrow.lineTo(c.x() - 4, c.y() + 1);
    arrow.lineTo(c.x() - 9, c.y() + 1);
    arrow.closeSubpath();
    painter.setPen(QPen(kLabel, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(on ? kLabel : Qt::transparent);
    painter.drawPath(arrow);
}

// A tag pointing left with a cross in it.
void drawDelete(QPainter& painter, const QRectF& key)
{
    const QPointF c = key.center();
    QPainterPath tag;
    tag.moveTo(c.x() - 12, c.y());
    tag.lineTo(c.x() - 5, c.y() - 7);
    tag.lineTo(c.x() + 11, c.y() - 7);
    tag.lineTo(c.x() + 11, c.y() + 7);
    tag.lineTo(c.x() - 5, c.y() + 7);
    tag.closeSubpath();
    painter.setPen(QPen(kLabel, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tag);
    painter.drawLine(QPointF(c.x() - 1, c.y() - 3.5), QPointF(c.x() + 6, c.y() + 3.5));
    painter.drawLine(QPointF(c.x() - 1, c.y() + 3.5), QPointF(c.x() + 6, c.y() - 3.5));
}

} // namespace

// The timer is the panel's child, so it is deleted with the panel.
KeyboardPanel::KeyboardPanel(QWidget* parent)
    : QWidget(parent)
    , m_repeat(new QTimer(this))
{
    // NoFocus keeps the text field focused while its keys are tapped; WA_OpaquePaintEvent fits
    // paintEvent, which fills the whole rect.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Until a field is set, the return key carries the default title.
    m_returnTitle = Keyboard::returnKeyTitle(Qt::EnterKeyDefault);
    connect(m_repeat, &QTimer::timeout, this, &KeyboardPanel::repeatDelete);
    // The keys are laid out when they are first needed (shown, touched, asked for).
}

void KeyboardPanel::setTarget(QWidget* field)
{
    m_target = field;
    m_face = faceFor(field);
    m_shifted = false;
    const Qt::EnterKeyType returnType = Keyboard::returnKeyType(field);
    m_returnTitle = Keyboard::returnKeyTitle(returnType);
    // Only an enter type other than Default or Return counts as acting, and only then is the key
    // drawn blue.
    m_returnActs = returnType != Qt::EnterKeyDefault && returnType != Qt::EnterKeyReturn;
    m_pressed = -1;
    // Stopped so that a delete held for the previous field does not keep deleting into the new
    // one.
    m_repeat->stop();
    relayout();
}

std::optional<KeyboardKey> KeyboardPanel::key(const QString& name) const
{
    // Linear search of the current face; Blank keys are skipped so they are never matched, and the
    // match is returned by value.
    for (const KeyboardKey& key : keys()) {
        if (key.kind != Kind::Blank && key.name() == name)
            return key;
    }
    return std::nullopt;
}

const QList<KeyboardKey>& KeyboardPanel::keys() const
{
    // std::exchange clears the flag and returns its old value, so the keys are laid out once per
    // relayout(), at the size the panel has when they are next asked for; resizeEvent marks them
    // stale again.
    if (std::exchange(m_keysStale, false))
        m_keys = KeyboardLayout::keys(size(), { m_face, m_shifted, m_returnTitle });
    return m_keys;
}

void KeyboardPanel::relayout()
{
    // The layout itself waits for the next keys() call.
    m_keysStale = true;
    update();
}

void KeyboardPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void KeyboardPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The number pad draws flat square keys on a darker ground; the other faces draw rounded keys
    // over a shadow shifted 1 px down.
    const bool pad = m_face == Face::NumberPad;
    painter.fillRect(rect(), pad ? kPadBackground : kLettersBackground);
    painter.setPen(QColor(170, 174, 182));
    painter.drawLine(0, 0, width(), 0);

    const QList<KeyboardKey>& shown = keys();
    for (int i = 0; i < shown.size(); ++i) {
        const KeyboardKey& key = shown.at(i);
        const bool pressed = i == m_pressed;
        // A return key that acts (完成, 发送, 搜索...) stands out in blue.
        const bool action = key.kind == Kind::Return && m_returnActs;
        // A pressed key swaps to the other grey, a blue action key darkens, and shift while on
        // takes the light key colour.
        QColor face = key.isFunction() ? kFunctionKey : kKey;
        if (action)
            face = pressed ? kActionKeyPressed : kActionKey;
        else if (pressed)
            face = key.isFunction() ? kKey : kFunctionKey;
        else if (key.kind == Kind::Shift && m_shifted)
            face = kKey;

        painter.setPen(Qt::NoPen);
        if (pad) {
            painter.setBrush(face);
            painter.drawRect(key.rect);
        } else {
            painter.setBrush(kShadow);
            painter.drawRoundedRect(key.rect.translated(0, 1), 4, 4);
            painter.setBrush(face);
            painter.drawRoundedRect(key.rect, 4, 4);
        }

        if (key.kind == Kind::Shift) {
            drawShift(painter, key.rect, m_shifted);
            continue;
        }
        if (key.kind == Kind::Delete) {
            drawDelete(painter, key.rect);
            continue;
        }
        painter.setPen(action ? QColor(Qt::white) : kLabel);
        // Only number pad digits carry a hint: the digit is centred in the key minus its bottom 14
        // px, the letters in the band from 28 px below the top to 4 px above the bottom.
        if (!key.hint.isEmpty()) {
            // A number pad digit with its letters beneath.
            painter.setFont(Fonts::system(24));
            painter.drawText(key.rect.adjusted(0, 0, 0, -14), Qt::AlignCenter, key.label);
            painter.setFont(Fonts::boldSystem(9));
            painter.drawText(key.rect.adjusted(0, 28, 0, -4), Qt::AlignCenter, key.hint);
            continue;
        }
        // Keys that show words (space, return, layer) use 15 px; characters use 24 px on the pad
        // and 21 px elsewhere.
        const bool word = key.kind != Kind::Character;
        painter.setFont(Fonts::system(word ? 15 : (pad ? 24 : 21)));
        painter.drawText(key.rect, Qt::AlignCenter, key.label);
    }
}

// Each key's distance is zero inside its rect, else the squared gap to its nearest edge; the
// strict comparison keeps the earlier key on ties. Example: a touch 3 px right of one key and 5 px
// left of the next picks the first. A nearest Blank key, or an empty key list, gives -1 rather
// than the next nearest key.
int KeyboardPanel::keyAt(const QPointF& pos) const
{
    // A touch between keys counts for the nearest one, as fingers are wide.
    int best = -1;
    qreal bestDistance = 0;
    const QList<KeyboardKey>& shown = keys();
    for (int i = 0; i < shown.size(); ++i) {
        const QRectF& r = shown.at(i).rect;
        const qreal dx = qMax(qMax(r.left() - pos.x(), pos.x() - r.right()), 0.0);
        const qreal dy = qMax(qMax(r.top() - pos.y(), pos.y() - r.bottom()), 0.0);
        const qreal distance = dx * dx + dy * dy;
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best >= 0 && shown.at(best).kind != Kind::Blank ? best : -1;
}

void KeyboardPanel::mousePressEvent(QMouseEvent* event)
{
    // Accepted, so a touch between keys never reaches what lies under the panel.
    event->accept();
    m_pressed = keyAt(event->position());
    m_repeated = false;
    if (m_pressed >= 0 && keys().at(m_pressed).kind == Kind::Delete)
        m_repeat->start(kRepeatDelayMs);
    update();
}

void KeyboardPanel::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // Sliding off a key takes the press back, as on a real keyboard.
    if (m_pressed >= 0 && keyAt(event->position()) != m_pressed) {
        m_pressed = -1;
        m_repeat->stop();
        update();
    }
}

void KeyboardPanel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // The press is cleared before acting so the key is redrawn released even when the release does
    // nothing.
    const int pressed = m_pressed;
    m_pressed = -1;
    m_repeat->stop();
    update();
    if (pressed < 0 || keyAt(event->position()) != pressed)
        return;
    // Taken by value, since act() can mark the key list stale and it is rebuilt on the next keys()
    // call.
    const KeyboardKey key = keys().at(pressed);
    // A held delete that has already repeated does not delete once more on release; a tap released
    // within 500 ms deletes once here.
    if (key.kind == Kind::Delete && m_repeated)
        return;
    act(key);
}

void KeyboardPanel::repeatDelete()
{
    // The first timeout, after 500 ms, switches the timer to 100 ms repeats.
    m_repeat->start(kRepeatIntervalMs);
    m_repeated = true;
    Keyboard::pressKey(m_target, Qt::Key_Backspace);
}

void KeyboardPanel::act(const KeyboardKey& key)
{
    switch (key.kind) {
    case Kind::Character:
        Keyboard::typeInto(m_target, key.text);
        // Shift gives one capital: after a typed character the letters return to lower case.
        if (m_shifted) {
            m_shifted = false;
            relayout();
        }
        break;
    case Kind::Space:
        Keyboard::typeInto(m_target, QStringLiteral(" "));
        break;
    case Kind::Delete:
        Keyboard::pressKey(m_target, Qt::Key_Backspace);
        break;
    case Kind::Return:
        Keyboard::pressKey(m_target, Qt::Key_Return);
        break;
    case Kind::Shift:
        m_shifted = !m_shifted;
        relayout();
        break;
    case Kind::Layer:
        // The layer key goes from the signs back to the face the field's hints pick, and from any
        // other face to the signs; shift is dropped on each switch.
        m_face = m_face == Face::Signs ? faceFor(m_target) : Face::Signs;
        m_shifted = false;
        relayout();
        break;
    case Kind::Blank:
        break;
    }
}
