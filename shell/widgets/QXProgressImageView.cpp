/*
 * Drives a fake progress bar for a URL image view through its load callbacks. willSendRequest lays
 * out the track and an empty bar and starts the 100 ms timer. Each tick, and didStartLoad, grows
 * the bar through updateProgress. didLoadImage and didFailLoad end it through hideProgress.
 * paintEvent draws the bar over the base view's image from the two frames these methods keep, and
 * the red error label shows only after a failure.
 */
#include "shell/widgets/QXProgressImageView.h"

#include "platform/framework/ImageLoader.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/Timer.h"
#include "shell/widgets/QXProgressImageViewDelegate.h"

#include <QPainter>

QXProgressImageView::QXProgressImageView(QWidget* parent)
    : UrlImageView(parent)
    , m_errorLabel(new Label(this))
    , m_timer(new Timer(this))
{
    m_errorLabel->setTextColor(QColor(224, 18, 4));
    m_errorLabel->setFont(Fonts::arial(16));
    m_errorLabel->setText(QStringLiteral("该信息已被删除"));
    m_errorLabel->sizeToFit();
    m_errorLabel->hide();

    setDefaultImage(QString::fromLatin1(kDefaultImage));

    // Started by a request, not at creation: an idle view has nothing to advance.
    m_timer->setInterval(kTickMs);
    // The callback captures this, and the destructor stops the timer before the view goes away.
    m_timer->setCallback([this] { updateProgress(); });
}

QXProgressImageView::QXProgressImageView(const QRect& frame, QWidget* parent)
    : QXProgressImageView(parent)
{
    setGeometry(frame);
}

QXProgressImageView::~QXProgressImageView()
{
    m_timer->stop();
}

bool QXProgressImageView::isTimerRunning() const
{
    return m_timer->isActive();
}

void QXProgressImageView::willSendRequest()
{
    m_errorLabel->hide();
    // For a 320 x 200 view the margin is 32, the track is 256 long and its top is 97.5, so a tenth
    // of the width is left free on each side.
    const qreal margin = width() / 10.0;
    m_maxProgressLength = width() - 2 * margin;
    m_currentProgress = 0;
    const qreal top = height() * 0.5 - kBarHeight / 2;
    m_loadViewBGFrame = QRectF(margin, top, m_maxProgressLength, kBarHeight);
    m_loadViewFrame = QRectF(margin, top, 0, kBarHeight);
    m_progressShown = true;
    // A view used again after a load restarts its bar instead of freezing it at 0.
    m_timer->start();
    update();
}

void QXProgressImageView::didStartLoad()
{
    // One step at once, so the bar shows 5 % without waiting for the first tick.
    updateProgress();
}

void QXProgressImageView::updateProgress()
{
    qreal& p = m_currentProgress;
    // At 100 the timer still fires until hideProgress stops it, but each tick returns here. From 0
    // it takes 10 steps to reach 50, 13 to reach 76, 14 to reach 90 and 20 to reach 100, about 5.7
    // s in all.
    if (p >= 100)
        return;
    if (p < 50)
        p += 5;
    else if (p < 75)
        p += 2;
    else if (p < 90)
        p += 1;
    else
        p += 0.5;
    m_loadViewFrame.setWidth(m_maxProgressLength * p / 100);
    update();
}

void QXProgressImageView::hideProgress()
{
    m_progressShown = false;
    m_timer->stop();
    update();
}

void QXProgressImageView::didLoadImage(const QImage& image)
{
    m_errorLabel->hide();
    hideProgress();
    // m_imageDelegate is a QPointer, so a destroyed delegate gives null, and dynamic_cast of null
    // is null: nobody is told.
    if (auto* delegate = dynamic_cast<QXProgressImageViewDelegate*>(m_imageDelegate.data()))
        delegate->progressImageView(this, image);
}

void QXProgressImageView::didFailLoad(const NetError&)
{
    // Stopped on failure too: a ticking timer would keep a dead view busy forever.
    hideProgress();
    m_errorLabel->move(int((width() - m_errorLabel->width()) / 2.0),
        int((height() - m_errorLabel->height()) / 2.0));
    m_errorLabel->show();
}

void QXProgressImageView::paintEvent(QPaintEvent* event)
{
    UrlImageView::paintEvent(event);
    if (!m_progressShown)
        return;
    QPainter painter(this);
    ImageLoader& images = ImageLoader::shared();
    images.stretchableImage(QString::fromLatin1(kTrackImage), kBarLeftCap, kBarTopCap)
        .draw(painter, m_loadViewBGFrame);
    // The zero-width bar that exists right after the request is not drawn; only the track shows.
    if (m_loadViewFrame.width() > 0) {
        images.stretchableImage(QString::fromLatin1(kBarImage), kBarLeftCap, kBarTopCap)
            .draw(painter, m_loadViewFrame);
    }
}
