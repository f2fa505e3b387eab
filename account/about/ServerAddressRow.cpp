/*
 * Draws one row of the server switch list. A Caption row is a bold label on grey. An Address row
 * is a plain label on white, with a hidden check mark in a 24-point column on the right; tapping
 * the row calls the tap handler. resizeEvent lays out the label and the check mark.
 */
#include "account/about/ServerAddressRow.h"

#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kCaptionBackground(0xd9, 0xd9, 0xd9);
const QColor kCheckColor(0x38, 0x54, 0x87);
constexpr int kMargin = 10;
constexpr int kCheckWidth = 24;

} // namespace

ServerAddressRow::ServerAddressRow(Kind kind, const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_label(new Label(text, this))
{
    m_label->setFont(kind == Kind::Caption ? Fonts::boldSystem(14) : Fonts::system(14));
    if (kind == Kind::Address) {
        m_check = new Label(QStringLiteral("✓"), this);
        m_check->setFont(Fonts::boldSystem(18));
        m_check->setTextColor(kCheckColor);
        m_check->setAlignment(Qt::AlignCenter);
        m_check->hide();
    }
}

ServerAddressRow::~ServerAddressRow() = default;

QString ServerAddressRow::text() const
{
    return m_label->text();
}

void ServerAddressRow::setChecked(bool checked)
{
    // Only an Address row can be checked; asking a Caption row to be checked leaves it unchecked.
    m_checked = checked && m_check;
    if (m_check)
        m_check->setVisible(m_checked);
}

void ServerAddressRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_kind == Kind::Caption ? kCaptionBackground : QColor(Qt::white));
}

void ServerAddressRow::resizeEvent(QResizeEvent*)
{
    const int checkWidth = m_check ? kCheckWidth : 0;
    // In a 320-point row the address label is 320 − 20 − 24 = 276 wide. A caption label, which has
    // no check column, gets 300.
    m_label->setGeometry(kMargin, 0, width() - 2 * kMargin - checkWidth, height());
    if (m_check)
        m_check->setGeometry(width() - kMargin - kCheckWidth, 0, kCheckWidth, height());
}

void ServerAddressRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Only an Address row reacts, and only to a release inside the row.
    if (m_kind == Kind::Address && rect().contains(event->position().toPoint()) && m_tapped)
        m_tapped();
}
