/*
 * Lays out a button whose label sits at its left edge with the icon kIconGap points after it. The
 * constructor gives the label zero width and the button's full height, and gives the icon an empty
 * frame. setTitle sizes the label to its text and moves the icon to follow it; setImage sizes the
 * icon and centres it vertically but keeps its x. The icon's x is therefore right only once
 * setTitle has run.
 */
#include "shell/style/QXImageButton.h"

#include "platform/framework/ImageStyle.h"
#include "platform/framework/StyledView.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

#include <cmath>

namespace {

const QColor kTitleColour(170, 73, 83);

} // namespace

QXImageButton::QXImageButton(const QRect& frame, QWidget* parent)
    : Button(parent)
    , m_label(new Label(this))
    , m_icon(new StyledView(this))
{
    setGeometry(frame);
    m_label->setFont(Fonts::system(12));
    m_label->setTextColor(kTitleColour);
    m_label->setGeometry(0, 0, 0, frame.height());

    m_icon->setViewStyle(std::make_shared<const Style>(Style().then(ImageStyle({}))));
    // Clicks on the icon fall through to the button, so they still press it.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_icon->setGeometry(QRect());
}

QXImageButton::~QXImageButton() = default;

void QXImageButton::setTitle(const QString& title)
{
    m_label->setText(title);
    // An empty title gives a zero-wide label, so the icon starts at x = 3.
    const qreal width = title.isEmpty() ? 0 : m_label->sizeThatFits(QSizeF(size())).width();
    const QRect frame = m_label->geometry();
    m_label->setGeometry(frame.x(), frame.y(), int(std::ceil(width)), frame.height());
    m_icon->move(m_label->x() + m_label->width() + kIconGap, m_icon->y());
}

void QXImageButton::setImage(const QPixmap& image, const QSizeF& size)
{
    m_icon->setImage(image);
    const QSize iconSize = size.toSize();
    // For example, a button 44 high with an icon 20 high gives top = floor(24 * 0.5) = 12.
    const int top = int(std::floor((height() - iconSize.height()) * 0.5));
    m_icon->setGeometry(m_icon->x(), top, iconSize.width(), iconSize.height());
}
