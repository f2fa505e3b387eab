/*
 * Shows a list of photos full screen, one at a time, in a single UrlImageView that is shifted
 * sideways during a swipe and given a new URL when the page changes. The constructor copies the
 * data source's photos into m_photos and never asks it again. Swipes pass through a TouchArbiter
 * into m_scroller, whose position in page widths is what layoutViews turns into the image view's x
 * offset. A press the arbiter does not take ends in mouseReleaseEvent, and both paths meet in
 * finishTouch, which pages, springs back or closes. The delegate callbacks drive the spinner and
 * failure label, while the save folder and mailer hooks are process-wide statics shared by every
 * browser.
 */
#include "platform/framework/image/PhotoBrowser.h"

#include "platform/framework/image/PhotoBrowserDataSource.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/kit/ActionSheet.h"
#include "platform/kit/ActivityIndicator.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Scroller.h"
#include "platform/kit/Timer.h"
#include "platform/kit/TouchArbiter.h"
#include "platform/kit/Window.h"

#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QStandardPaths>
#include <cmath>

namespace {

// Function-local static, so one setting lives for the whole process and is shared by every
// browser; empty makes saveFolder() fall back to the pictures location.
QString& saveFolderSetting()
{
    static QString folder;
    return folder;
}

// Empty until setMailer() runs; canSendMail() tests it for emptiness before calling it.
PhotoBrowser::CanSendMail& canSendHook()
{
    static PhotoBrowser::CanSendMail hook;
    return hook;
}

// Empty until setMailer() runs; emailPhoto() tests it before calling it.
PhotoBrowser::SendMail& sendHook()
{
    static PhotoBrowser::SendMail hook;
    return hook;
}

// Encodes into memory; an empty result makes savePhoto's write count zero, which it treats as
// failure.
QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The action button's picture: a tray with an arrow leaving it.
QPixmap actionIcon()
{
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tray;
    // The tray is open at the top between x 7 and 15, so the arrow, drawn from (11,14) up to
    // (11,2), leaves through that gap.
    tray.moveTo(7, 8);
    tray.lineTo(3, 8);
    tray.lineTo(3, 20);
    tray.lineTo(19, 20);
    tray.lineTo(19, 8);
    tray.lineTo(15, 8);
    painter.drawPath(tray);
    painter.drawLine(QPointF(11, 14), QPointF(11, 2));
    painter.drawLine(QPointF(7, 6), QPointF(11, 2));
    painter.drawLine(QPointF(15, 6), QPointF(11, 2));
    return pixmap;
}

} // namespace

PhotoBrowser::PhotoBrowser(PhotoBrowserDataSource* dataSource, QWidget* parent)
    : QWidget(parent)
    , m_imageView(new UrlImageView(this))
    , m_indicator(new ActivityIndicator(ActivityIndicator::IndicatorStyle::WhiteLarge, this))
    , m_failureLabel(new Label(QStringLiteral("图片加载失败"), this))
    , m_captionLabel(new Label(this))
    , m_titleLabel(new Label(this))
    , m_messageLabel(new Label(this))
    , m_closeButton(new Button(this))
    , m_actionButton(new Button(this))
    , m_scroller(new Scroller(this))
{
    // Copies: callers often drop the data source right after showing the browser.
    const int count = dataSource ? dataSource->numberOfPhotos() : 0;
    // A null data source leaves m_photos empty; showPhoto then shows no image and no failure
    // label, because that label needs photoCount() > 0.
    for (int i = 0; i < count; ++i)
        m_photos.append(dataSource->photoAtIndex(i));

    // paintEvent fills the whole rect black, so nothing behind the widget needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_imageView->setContentMode(ContentMode::AspectFit);
    // Presses over the photo must reach this widget's own mouse handlers, not the image view.
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The browser hears of each request start, load and failure; the destructor clears this link
    // again.
    m_imageView->setDelegate(this);
    // Needs m_scroller, which the initializer list has already created.
    setupSwipes();

    m_indicator->setHidesWhenStopped(true);
    m_indicator->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_failureLabel->setFont(Fonts::system(15));
    m_failureLabel->setTextColor(QColor(200, 200, 200));
    m_failureLabel->setAlignment(Qt::AlignCenter);
    m_failureLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_failureLabel->hide();

    m_captionLabel->setFont(Fonts::system(14));
    m_captionLabel->setTextColor(Qt::white);
    m_captionLabel->setBackgroundColor(QColor(0, 0, 0, 150));
    m_captionLabel->setNumberOfLines(3);
    m_captionLabel->setAlignment(Qt::AlignCenter);
    m_captionLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_titleLabel->setFont(Fonts::boldSystem(17));
    m_titleLabel->setTextColor(Qt::white);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_messageLabel->setFont(Fonts::boldSystem(15));
    m_messageLabel->setTextColor(Qt::white);
    m_messageLabel->setBackgroundColor(QColor(0, 0, 0, 190));
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_messageLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_messageLabel->hide();

    m_closeButton->setTitle(QStringLiteral("关闭"));
    m_closeButton->setTitleFont(Fonts::boldSystem(15));
    m_closeButton->setTitleColor(Qt::white);
    m_closeButton->addAction(ControlEvent::TouchUpInside, this, [this] { closeBrowser(); });

    m_actionButton->setImage(actionIcon());
    m_actionButton->addAction(ControlEvent::TouchUpInside, this, [this] { showActions(); });
    // Stays hidden until setDisplaysActionButton(true).
    m_actionButton->hide();

    // pagePosition() uses width(), so the size must be set before showPhoto lays out the first
    // page.
    resize(Window::kWidth, Window::kHeight);
    showPhoto();
}

PhotoBrowser::~PhotoBrowser()
{
    // The image view is a child and outlives this body briefly, so its delegate is cleared to keep
    // it from calling into a browser being destroyed.
    m_imageView->setDelegate(nullptr);
}

void PhotoBrowser::setLoader(UrlImageLoader* loader)
{
    m_imageView->setLoader(loader);
    // Reloads the current photo through the new loader.
    showPhoto();
}

void PhotoBrowser::setDisplaysActionButton(bool displays)
{
    m_displaysActionButton = displays;
    m_actionButton->setVisible(displays);
}

void PhotoBrowser::showInWindow(Window* window)
{
    if (!window)
        window = Window::keyWindow();
    // With neither a given nor a key window the browser is not shown and stays with its caller.
    if (!window)
        return;
    // Cross-dissolve in and out, like the other full-screen previews.
    Animator::setOpacity(this, 0);
    // Opacity is 0 before the push, so the first frame on the window is invisible and the fade
    // starts from nothing.
    window->pushOverlay(this);
    Animator::fadeTo(this, 1, AnimationOptions::lasting(kFadeMs));
}

void PhotoBrowser::closeBrowser()
{
    // A second call during the fade does nothing, so closing() is emitted once and the completion
    // runs once.
    if (m_closing)
        return;
    m_closing = true;
    emit closing();
    m_imageView->stopLoading();
    // Input is ignored while fading, so a tap cannot start another action on a closing browser.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Animator::fadeTo(this, 0, AnimationOptions::lasting(kFadeMs, [this] {
        auto* window = qobject_cast<Window*>(this->window());
        // Pushed browsers are taken off their window's overlays; one never pushed deletes itself.
        if (window && window->overlays().contains(this))
            window->removeOverlay(this);
        else
            deleteLater();
    }));
}

void PhotoBrowser::setCurrentIndex(int index)
{
    // Out-of-range and unchanged indexes are ignored, so showNextPhoto on the last photo does
    // nothing and emits no signal.
    if (index < 0 || index >= photoCount() || index == m_index)
        return;
    m_index = index;
    // The scroller moves to the new page first, so showPhoto's layout puts the image view at the
    // new page's position.
    syncScroller();
    showPhoto();
    emit currentIndexChanged(m_index);
}

QString PhotoBrowser::pageTitle() const
{
    if (photoCount() < 2)
        return {};
    return QStringLiteral("%1 of %2").arg(m_index + 1).arg(photoCount());
}

void PhotoBrowser::showPhoto()
{
    // value() gives an empty photo for an out-of-range index, as when there are no photos.
    const PhotoBrowserPhoto photo = m_photos.value(m_index);
    m_failureLabel->hide();
    m_titleLabel->setText(pageTitle());
    m_captionLabel->setText(photo.caption);
    // An empty caption hides the label, and layoutViews then leaves its geometry alone.
    m_captionLabel->setVisible(!photo.caption.isEmpty());
    // The same view serves every page: a new URL never shows the last page's image.
    m_imageView->setUrlPath(photo.url);
    // When no request is under way for the new URL, no delegate call will stop the spinner, so it
    // stops here.
    if (!m_imageView->isLoading())
        m_indicator->stopAnimating();
    // An empty URL gets no failure callback, so the failure label is shown directly.
    if (photo.url.isEmpty() && photoCount() > 0)
        m_failureLabel->show();
    layoutViews();
}

void PhotoBrowser::imageViewWillSendRequest(UrlImageView*)
{
    m_failureLabel->hide();
    // Hides a failure left from the previous page as the new request's spinner starts.
    m_indicator->startAnimating();
}

void PhotoBrowser::imageViewDidLoadImage(UrlImageView*, const QImage&)
{
    m_indicator->stopAnimating();
    m_failureLabel->hide();
}

void PhotoBrowser::imageViewDidFailLoad(UrlImageView*, const NetError&)
{
    m_indicator->stopAnimating();
    m_failureLabel->show();
    layoutViews();
}

void PhotoBrowser::layoutViews()
{
    // With width 375, page 2 sits at 750; dragged 40 px left the scroller reads 790 and the image
    // view lands at x -40.
    const int w = width();
    const int h = height();
    // Swiped, the photo stands off its page by what the finger moved.
    m_imageView->setGeometry(qRound(pagePosition(m_index) - m_scroller->position()), 0, w, h);
    m_indicator->move((w - m_indicator->width()) / 2, (h - m_indicator->height()) / 2);
    m_failureLabel->setGeometry(0, h / 2 - 15, w, 30);

    const int barTop = Window::kStatusBarHeight;
    m_closeButton->setGeometry(5, barTop + 7, 54, 30);
    m_actionButton->setGeometry(w - 49, barTop + 5, 44, 34);
    // The title spans between the two buttons, 64 px in from each side, hence w - 128 wide.
    m_titleLabel->setGeometry(64, barTop, w - 128, kBarHeight);

    if (!m_captionLabel->text().isEmpty()) {
        // Fits within w - 20 wide and at most 80 px tall, plus 8 px above and below: a fit height
        // of 33.2 becomes 34 + 16 = 50 px at the bottom.
        const QSizeF fit = m_captionLabel->sizeThatFits(QSizeF(w - 20, 80));
        const int captionHeight = int(std::ceil(fit.height())) + 16;
        m_captionLabel->setGeometry(0, h - captionHeight, w, captionHeight);
    }
    if (m_messageLabel->isVisible()) {
        m_messageLabel->setGeometry((w - 140) / 2, (h - 50) / 2, 140, 50);
        // Raised above siblings created after it, such as the buttons.
        m_messageLabel->raise();
    }
}

void PhotoBrowser::showMessage(const QString& text)
{
    m_messageLabel->setText(text);
    m_messageLabel->show();
    layoutViews();
    // A new message drops the previous timer, so it cannot hide the new text early; the QPointer
    // is null once that timer object no longer exists.
    if (m_messageTimer)
        delete m_messageTimer.data();
    m_messageTimer = Timer::singleShot(kMessageMs, this, [this] { m_messageLabel->hide(); });
}

QList<ChoiceOverlay::Action> PhotoBrowser::actions()
{
    // Built on each call, so the Email choice follows the mailer hooks at that moment.
    QList<ChoiceOverlay::Action> choices {
        { QStringLiteral("保存"), [this] { savePhoto(); } },
        { QStringLiteral("复制"), [this] { copyPhoto(); } },
    };
    if (canSendMail())
        choices.append({ QStringLiteral("Email"), [this] { emailPhoto(); } });
    return choices;
}

QStringList PhotoBrowser::actionTitles()
{
    QStringList titles;
    for (const ChoiceOverlay::Action& action : actions())
        titles.append(action.title);
    return titles;
}

void PhotoBrowser::showActions()
{
    // The cancel title is passed apart from actions(), so actionTitles() does not list it.
    auto* sheet = new ActionSheet(this, QString(), actions(), QStringLiteral("取消"));
    sheet->showInView(this);
}

bool PhotoBrowser::savePhoto()
{
    showMessage(QStringLiteral("%1…").arg(QStringLiteral("保存中...")));
    const QImage& image = m_imageView->image();
    bool saved = false;
    const QString folder = saveFolder();
    // Needs a loaded image, a non-empty folder and the folder created if missing; failing any of
    // these shows the failure message.
    if (!image.isNull() && !folder.isEmpty() && QDir().mkpath(folder)) {
        // Names differ by the millisecond; when a name is still taken, -2, -3 and so on are tried
        // until one is free.
        const QString stamp
            = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        QString path = QDir(folder).filePath(QStringLiteral("Photo-%1.png").arg(stamp));
        for (int n = 2; QFileInfo::exists(path); ++n)
            path = QDir(folder).filePath(QStringLiteral("Photo-%1-%2.png").arg(stamp).arg(n));
        // QSaveFile writes a temporary file and replaces the target only on commit, so a failed
        // write leaves no partial PNG.
        QSaveFile file(path);
        saved = file.open(QIODevice::WriteOnly) && file.write(pngBytes(image)) > 0 && file.commit();
    }
    showMessage(saved ? QStringLiteral("已保存") : QStringLiteral("失败"));
    return saved;
}

bool PhotoBrowser::copyPhoto()
{
    const QImage& image = m_imageView->image();
    if (image.isNull())
        return false;
    showMessage(QStringLiteral("%1…").arg(QStringLiteral("复制中...")));
    const QByteArray png = pngBytes(image);
    // The clipboard takes ownership of mime on setMimeData; both PNG formats carry the same bytes
    // for readers asking by either name.
    auto* mime = new QMimeData;
    mime->setImageData(image);
    mime->setData(QStringLiteral("image/png"), png);
    mime->setData(QStringLiteral("public.png"), png);
    QGuiApplication::clipboard()->setMimeData(mime);
    showMessage(QStringLiteral("已复制"));
    return true;
}

bool PhotoBrowser::emailPhoto()
{
    const QImage& image = m_imageView->image();
    // Checked again because emailPhoto is public and may be called without the sheet.
    if (image.isNull() || !canSendMail())
        return false;
    showMessage(QStringLiteral("%1…").arg(QStringLiteral("准备中...")));
    const bool sent = sendHook()
        && sendHook()(QStringLiteral("Photo"), pngBytes(image), QStringLiteral("Photo.png"),
            QStringLiteral("png"));
    // The send hook returns before this line, so the progress text is hidden at once rather than
    // by its timer.
    m_messageLabel->hide();
    if (!sent) {
        auto* alert = new AlertView(QStringLiteral("Email"),
            QStringLiteral("Email failed to send. Please try again."), QStringLiteral("Dismiss"));
        alert->show(this);
    }
    return sent;
}

void PhotoBrowser::setSaveFolder(const QString& path)
{
    // Read on each save, so it applies to every browser, open ones included.
    saveFolderSetting() = path;
}

QString PhotoBrowser::saveFolder()
{
    if (!saveFolderSetting().isEmpty())
        return saveFolderSetting();
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

void PhotoBrowser::setMailer(CanSendMail canSend, SendMail send)
{
    canSendHook() = std::move(canSend);
    sendHook() = std::move(send);
}

bool PhotoBrowser::canSendMail()
{
    // Both hooks must be set and canSend must answer true; the order keeps an empty function from
    // being called.
    return canSendHook() && sendHook() && canSendHook()();
}

void PhotoBrowser::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Black page, then a translucent band behind the status bar and top bar.
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(
        QRect(0, 0, width(), Window::kStatusBarHeight + kBarHeight), QColor(0, 0, 0, 120));
}

void PhotoBrowser::resizeEvent(QResizeEvent*)
{
    // A new width moves every page position, so any glide stops and the scroller snaps to the
    // current page at the new width.
    m_scroller->stop();
    syncScroller();
    layoutViews();
}

void PhotoBrowser::setupSwipes()
{
    // Every scroller move relays out, so the image view follows it.
    m_scroller->setMovedHandler([this](qreal) { layoutViews(); });
    auto* arbiter = new TouchArbiter(this, TouchArbiter::Axis::Horizontal);
    using Touch = TouchArbiter::Touch;
    arbiter->setDragHandlers(
        [this](const Touch& touch) {
            // A drag cancels the pending press, so mouseReleaseEvent does not finish this touch a
            // second time.
            m_pressed = false;
            m_scroller->setBounds(0, pagePosition(photoCount() - 1));
            m_scroller->beginDrag(touch.timestamp);
        },
        [this](const Touch& touch) {
            // Negated: a finger moving left moves the scroller toward higher page positions.
            m_scroller->dragBy(-touch.delta(TouchArbiter::Axis::Horizontal), touch.timestamp);
        },
        [this](const Touch& touch) {
            m_scroller->dragBy(-touch.delta(TouchArbiter::Axis::Horizontal), touch.timestamp);
            // The last move is applied first so the scroller sits where the finger let go; paging
            // is then decided by the whole touch displacement.
            finishTouch(touch.position - touch.start);
        });
}

void PhotoBrowser::syncScroller()
{
    // std::max keeps the upper bound at 0 when there are no photos.
    m_scroller->setBounds(0, pagePosition(std::max(photoCount() - 1, 0)));
    // A running drag or glide owns the position; setting it here would make the photo jump.
    if (!m_scroller->isDragging() && !m_scroller->isMoving())
        m_scroller->setPosition(pagePosition(m_index));
}

void PhotoBrowser::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_pressPos = event->position();
}

void PhotoBrowser::mouseReleaseEvent(QMouseEvent* event)
{
    // Only touches the arbiter did not take (no move past the slop) end here.
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    finishTouch(event->position() - m_pressPos);
}

void PhotoBrowser::finishTouch(const QPointF& delta)
{
    // Only a mostly horizontal move pages: (-50, 10) is sideways and past -40, so the next photo;
    // (-50, 60) is not sideways and stays.
    const bool sideways = std::abs(delta.x()) > std::abs(delta.y());
    int index = m_index;
    if (sideways && delta.x() <= -kSwipeDistance)
        index = std::min(m_index + 1, photoCount() - 1);
    else if (sideways && delta.x() >= kSwipeDistance)
        index = std::max(m_index - 1, 0);
    const bool tap
        = std::abs(delta.x()) <= TouchArbiter::kSlop && std::abs(delta.y()) <= TouchArbiter::kSlop;
    // A tap closes only when the scroller is not dragging.
    if (!m_scroller->isDragging() && tap) {
        closeBrowser();
        return;
    }
    // The new photo comes in from where the finger left the old one.
    setCurrentIndex(index);
    // Glides from where the finger left off to the chosen page, the old one when the swipe was
    // short or already at an end.
    m_scroller->scrollTo(pagePosition(m_index), Scroller::kBounceMs);
}
