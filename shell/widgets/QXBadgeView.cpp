/*
 * Draws a count badge: a bold white label over a stretchable background picture, sized to the
 * text. The constructor takes the height from the picture once, and each setTitle works out the
 * width again and centres the label.
 */
#include "shell/widgets/QXBadgeView.h"

#include "platform/framework/ImageLoader.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

#include <QPainter>
#include <cmath>

QXBadgeView::QXBadgeView(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_title(new Label(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QSizeF picture = ImageLoader::shared().pointSize(QString::fromLatin1(kBackgroundImage));
    // An empty picture size falls back to a height of 19.
    m_height = picture.isEmpty() ? 19 : int(std::lround(picture.height()));
    m_title->setFont(Fonts::boldSystem(12));
    m_title->setTextColor(Qt::white);
    setTitle(title);
}

QXBadgeView::~QXBadgeView() = default;

QString QXBadgeView::title() const
{
    return m_title->text();
}

void QXBadgeView::setTitle(const QString& title)
{
    m_title->setText(title);
    m_title->sizeToFit();
    // The width is the text width plus 15, never under 22.5, rounded up: text 5 wide gives 22.5,
    // so 23; text 20 wide gives 35.
    const int width
        = int(std::ceil(std::max<qreal>(m_title->width() + kTextPadding, kMinimumWidth)));
    resize(width, m_height);
    // Integer centring: a 23-wide badge with 7-wide text puts the text at x = 8.
    m_title->move((width - m_title->width()) / 2, kTextTop);
    // A badge without a parent would open a window of its own.
    if (title.isEmpty())
        hide();
    else if (parentWidget())
        show();
}

void QXBadgeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ImageLoader::shared()
        .stretchableImage(QString::fromLatin1(kBackgroundImage), kLeftCap, kTopCap)
        .draw(painter, QRectF(rect()));
}
