/*
 * Draws a placeholder page for a menu destination. The title goes to the screen's bar, and two
 * centred labels hold the subtitle and a fixed note. resizeEvent places the labels just below the
 * middle, and paintEvent fills the page and draws a ring mark above them.
 */
#include "shell/menu/QXMenuPlaceholderScreen.h"

#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

#include <QPainter>

namespace {

const QColor kPage(238, 238, 238);
const QColor kMark(210, 210, 210);
constexpr int kMarkRadius = 28;

} // namespace

QXMenuPlaceholderScreen::QXMenuPlaceholderScreen(
    const QString& title, const QString& subtitle, QWidget* parent)
    : Screen(parent)
    , m_subtitle(new Label(subtitle, this))
    , m_note(new Label(QStringLiteral("这里的内容还在准备中"), this))
{
    setTitle(title);
    m_subtitle->setFont(Fonts::boldSystem(16));
    m_subtitle->setTextColor(QColor(150, 150, 150));
    m_subtitle->setShadowColor(Qt::white);
    m_subtitle->setShadowOffset(QPointF(0, 1));
    m_subtitle->setAlignment(Qt::AlignCenter);
    m_note->setFont(Fonts::system(13));
    m_note->setTextColor(QColor(170, 170, 170));
    m_note->setAlignment(Qt::AlignCenter);
}

QXMenuPlaceholderScreen::~QXMenuPlaceholderScreen() = default;

QString QXMenuPlaceholderScreen::subtitle() const
{
    return m_subtitle->text();
}

void QXMenuPlaceholderScreen::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    const int middle = height() / 2;
    // With a height of 400 the middle is 200, so the subtitle spans y 204 to 228 and the note 230
    // to 250. Each is inset 20 points from both sides.
    m_subtitle->setGeometry(20, middle + 4, width() - 40, 24);
    m_note->setGeometry(20, middle + 30, width() - 40, 20);
}

void QXMenuPlaceholderScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kPage);
    painter.setRenderHint(QPainter::Antialiasing);
    // A quiet mark above the text: a ring with three dots.
    const QPointF centre(width() / 2.0, height() / 2.0 - kMarkRadius - 12);
    painter.setPen(QPen(kMark, 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, kMarkRadius, kMarkRadius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kMark);
    for (int i = -1; i <= 1; ++i)
        painter.drawEllipse(centre + QPointF(i * 11, 0), 3.5, 3.5);
}
