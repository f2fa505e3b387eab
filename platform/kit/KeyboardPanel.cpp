#include "platform/kit/KeyboardPanel.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Keys per row, and the width of the wide keys (shift, delete, space) in key units.
struct Row
{
    int keys;
    qreal inset; // in key units, from each side
};
constexpr Row kRows[] = { { 10, 0 }, { 9, 0.5 }, { 7, 1.5 } };
constexpr int kRowCount = 4;

} // namespace

KeyboardPanel::KeyboardPanel(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void KeyboardPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(208, 211, 217));
    painter.setPen(QColor(170, 174, 182));
    painter.drawLine(0, 0, width(), 0);

    //  +--------------------------------+
    //  | [ ][ ][ ][ ][ ][ ][ ][ ][ ][ ] |  row height = h / 4, key = w / 10
    //  |  [ ][ ][ ][ ][ ][ ][ ][ ][ ]   |
    //  | [^]  [ ][ ][ ][ ][ ][ ][ ] [<] |
    //  | [123]  [     space     ] [ok]  |
    //  +--------------------------------+
    const qreal unit = width() / 10.0;
    const qreal rowHeight = height() / qreal(kRowCount);
    const qreal gap = 3;
    const QColor keyColor(252, 252, 254);
    const QColor specialColor(172, 179, 188);
    const auto key = [&](qreal x, qreal y, qreal w, const QColor& color) {
        const QRectF r(x + gap, y + gap * 2, w - gap * 2, rowHeight - gap * 3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(136, 138, 142));
        painter.drawRoundedRect(r.translated(0, 1), 4, 4);
        painter.setBrush(color);
        painter.drawRoundedRect(r, 4, 4);
    };
    for (int r = 0; r < 3; ++r) {
        const Row& row = kRows[r];
        for (int k = 0; k < row.keys; ++k)
            key((row.inset + k) * unit, r * rowHeight, unit, keyColor);
    }
    key(0, 2 * rowHeight, unit * 1.5, specialColor);
    key(unit * 8.5, 2 * rowHeight, unit * 1.5, specialColor);
    key(0, 3 * rowHeight, unit * 2.5, specialColor);
    key(unit * 2.5, 3 * rowHeight, unit * 5, keyColor);
    key(unit * 7.5, 3 * rowHeight, unit * 2.5, specialColor);
}

void KeyboardPanel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void KeyboardPanel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
