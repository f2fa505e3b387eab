/*
 * Builds and animates the alert stack's overlay: a dimming backdrop plus either a turning loading
 * image with a caption, or a panel with a title, a message and one or two buttons. The constructor
 * picks the branch from the entry's type and leaves the stage parentless. animateIn() attaches the
 * stage, takes the keys and starts the slides and the loading timer. animateOut() slides the views
 * away and then runs its callback; removeFromWindow() drops the stage at once. Both set m_leaving,
 * which silences the buttons and the Return key, so an entry cannot be answered while it goes.
 */
#include "shell/alert/QXAlertStage.h"

#include "platform/framework/ImageLoader.h"
#include "platform/kit/AlertChrome.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Button.h"
#include "platform/kit/ChoiceOverlay.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/OverlayFocus.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScreenDriverWatch.h"
#include "platform/kit/Timer.h"
#include "platform/kit/Window.h"
#include "platform/kit/WrapWidth.h"
#include "shell/alert/QXAlertImageView.h"
#include "shell/alert/QXAlertViewEntity.h"

#include <QKeyEvent>
#include <cmath>

namespace {

// Used as both stretch caps of every button background image.
constexpr int kButtonCap = 22;
constexpr QSize kButtonSize(90, 44);
constexpr int kButtonTop = 107;
constexpr int kLeftButtonAloneX = 90;
constexpr int kLeftButtonX = 40;
constexpr int kRightButtonX = 150;
constexpr int kLabelGap = 10;
constexpr int kLoadingLabelMaxWidth = 300;
constexpr int kMessageWidth = 240;
constexpr int kMessageHeight = 60;
// Characters, the closing punctuation counted, that a wrapped message's last line holds.
constexpr int kShortestLastLine = 3;

// Every stage animation lasts kAnimationMs; the completion, if given, runs when that animation
// ends.
AnimationOptions timed(std::function<void()> completion = {})
{
    AnimationOptions options = AnimationOptions::lasting(QXAlertStage::kAnimationMs);
    options.completion = std::move(completion);
    return options;
}

// All labels share bold white left-aligned text; only the pixel size differs.
Label* makeLabel(QWidget* parent, int pixelSize)
{
    auto* label = new Label(parent);
    label->setFont(Fonts::boldSystem(pixelSize));
    label->setTextColor(Qt::white);
    label->setAlignment(Qt::AlignLeft);
    return label;
}

} // namespace

QXAlertStage::QXAlertStage(QWidget* window, const QXAlertViewEntity& entry)
    : QWidget(nullptr)
    , m_window(window)
    , m_focus(new OverlayFocus(this))
    , m_loading(entry.isLoading())
{
    // Touches anywhere on the stage stop here; keys go to it instead of a field below.
    setAttribute(Qt::WA_NoMousePropagation);
    // Strong focus lets the stage hold the keyboard, which keyPressEvent relies on.
    setFocusPolicy(Qt::StrongFocus);
    // The stage spans the whole window so the backdrop catches touches everywhere; a host that is
    // not a Window gets the host's rect instead in animateIn().
    resize(Window::kWidth, Window::kHeight);
    m_blackBG = AlertChrome::createBackdrop(this, AlertChrome::Backdrop::Flat);
    // Only the constructor sets m_loading. For a loading stage the panel's labels and buttons stay
    // null; for a panel the caption and timer do.
    if (m_loading)
        prepareLoadingToDisplay(entry);
    else
        prepareAlertToDisplay(entry);
}

QXAlertStage::~QXAlertStage() = default;

QString QXAlertStage::flowingText(const QString& message)
{
    const auto han = [](QChar c) { return c.script() == QChar::Script_Han; };
    QString text;
    text.reserve(message.size());
    for (qsizetype i = 0; i < message.size(); ++i) {
        const QChar c = message.at(i);
        // A newline is dropped only when both neighbours are Han characters. For example, "你好\n世界"
        // becomes "你好世界", while "你好\nabc" and "\n你好" keep their breaks.
        if (c == QLatin1Char('\n') && i > 0 && i + 1 < message.size() && han(message.at(i - 1))
            && han(message.at(i + 1)))
            continue;
        text.append(c);
    }
    return text;
}

void QXAlertStage::prepareLoadingToDisplay(const QXAlertViewEntity& entry)
{
    ImageLoader& images = ImageLoader::shared();
    const QString name = QStringLiteral("alertView_loading.png");
    // The loading image is laid out at its own point size, centred on kScreenCentre; animateIn()
    // later moves it above the screen to drop it in.
    const QSize size = images.pointSize(name).toSize();
    m_alertView = new QXAlertImageView(this);
    // The image takes no mouse events, so touches on it fall through to the stage.
    m_alertView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_alertView->setImage(StretchableImage(images.pixmap(name)));
    m_alertView->setGeometry(QRect(
        QPoint(kScreenCentre.x() - size.width() / 2, kScreenCentre.y() - size.height() / 2), size));

    m_loadingLabel = makeLabel(this, 14);
    // Legible on light screens too, where the half-dark backdrop is still grey.
    m_loadingLabel->setShadowColor(QColor(0, 0, 0, 170));
    m_loadingLabel->setShadowOffset(QPointF(0, 1));
    m_loadingLabel->setText(entry.message());
    m_loadingLabel->sizeToFit();
    // A long text stays on the screen and ends in an ellipsis.
    if (m_loadingLabel->width() > kLoadingLabelMaxWidth)
        m_loadingLabel->resize(kLoadingLabelMaxWidth, m_loadingLabel->height());
    // The caption is centred horizontally and starts just below the window, ready to rise. For
    // example, a caption 100 wide gets x = 160 - 50 = 110.
    m_loadingLabel->move(kScreenCentre.x() - m_loadingLabel->width() / 2, Window::kHeight);
    // Only a loading stage is reported to ScreenDriverWatch; a panel is marked as awaiting an
    // answer in animateIn() instead.
    ScreenDriverWatch::setLoading(this, true);
}

void QXAlertStage::prepareAlertToDisplay(const QXAlertViewEntity& entry)
{
    m_alertView = new QXAlertImageView(this);
    m_alertView->setImage(
        ImageLoader::shared().stretchableImage(QStringLiteral("alertView_bg.png"), 34, 44));
    // The panel is centred on (160, 240): x = 160 - 140 = 20 and y = 240 - 87 = 153, using integer
    // halves.
    m_alertView->setGeometry(kScreenCentre.x() - kPanelWidth / 2,
        kScreenCentre.y() - kPanelHeight / 2, kPanelWidth, kPanelHeight);

    // The title and message are children of the panel, so they move with it during the slides.
    m_titleLabel = makeLabel(m_alertView, 20);
    m_titleLabel->setGeometry(25, 15, 240, 30);
    m_titleLabel->setText(entry.title());

    m_messageLabel = makeLabel(m_alertView, 14);
    m_messageLabel->setGeometry(25, 35, kMessageWidth, kMessageHeight);
    m_messageLabel->setLineBreakMode(LineBreakMode::WordWrap);
    m_messageLabel->setNumberOfLines(3);
    // flowingText() is applied before wrapping, so the message breaks at the panel's own width.
    m_messageLabel->setText(flowingText(entry.message()));
    // A message that would end on one character alone wraps a little earlier instead.
    m_messageLabel->resize(
        int(WrapWidth::forLastLine(m_messageLabel->text(), m_messageLabel->attributes(),
            kMessageWidth, kMessageHeight, kShortestLastLine)),
        kMessageHeight);

    // A one-button alert puts its single button at x 90 and leaves m_rightButton null;
    // keyPressEvent reads that null as a one-button alert.
    const bool oneButton = entry.alertType() == QXAlertTypeOneButton;
    // Only a delete alert gets a red left button; every other type gets a green one.
    const QString leftImage = entry.alertType() == QXAlertTypeDelete
        ? QStringLiteral("alertView_button_red")
        : QStringLiteral("alertView_button_green");
    m_leftButton = makeButton(
        entry.leftButtonText(), leftImage, oneButton ? kLeftButtonAloneX : kLeftButtonX);
    // Taps that arrive after m_leaving is set are ignored, so a leaving entry cannot be answered a
    // second time.
    connect(m_leftButton, &Button::touchUpInside, this, [this] {
        if (!m_leaving)
            emit leftButtonTapped();
    });
    if (!oneButton) {
        m_rightButton = makeButton(
            entry.rightButtonText(), QStringLiteral("alertView_button_gray"), kRightButtonX);
        connect(m_rightButton, &Button::touchUpInside, this, [this] {
            if (!m_leaving)
                emit rightButtonTapped();
        });
    }
}

// Each button gets two backgrounds, for example "alertView_button_red.png" for the normal state
// and "alertView_button_red_pressed.png" for the highlighted state. Both are stretched with
// kButtonCap caps.
Button* QXAlertStage::makeButton(const QString& title, const QString& image, int x)
{
    ImageLoader& images = ImageLoader::shared();
    auto* button = new Button(m_alertView);
    button->setGeometry(QRect(QPoint(x, kButtonTop), kButtonSize));
    button->setTitle(title);
    button->setTitleFont(Fonts::boldSystem(16));
    button->setTitleColor(Qt::white);
    button->setTitleShadowColor(Qt::black);
    button->setTitleShadowOffset(QPointF(1, 1));
    button->setAdjustsImageWhenHighlighted(false);
    button->setBackgroundImage(
        images.stretchableImage(image + QStringLiteral(".png"), kButtonCap, kButtonCap));
    button->setBackgroundImage(
        images.stretchableImage(image + QStringLiteral("_pressed.png"), kButtonCap, kButtonCap),
        ControlState::Highlighted);
    return button;
}

void QXAlertStage::animateIn()
{
    // A Window host takes the stage as an overlay, and any other live host gets it as a raised
    // child. If the host is already gone (m_window is a QPointer), the stage is attached nowhere,
    // but focus and the animations still start.
    auto* window = qobject_cast<Window*>(m_window.data());
    if (window) {
        window->pushOverlay(this);
    } else if (m_window) {
        setParent(m_window);
        setGeometry(m_window->rect());
        QWidget::show();
        raise();
    }
    // OverlayFocus takes the keys here and gives them back in removeFromWindow().
    m_focus->take();

    // Start: backdrop clear, the image or panel just above the screen, the text just
    // below it.
    Animator::setOpacity(m_blackBG, 0);
    // centreTop is the y that centres the view: for the 175-high panel, 240 - 87 = 153.
    const int centreTop = kScreenCentre.y() - m_alertView->height() / 2;
    // At -height, the view's bottom edge sits at the top of the screen.
    m_alertView->move(m_alertView->x(), -m_alertView->height());
    Animator::fadeTo(m_blackBG, kBackdropOpacity, timed());
    Animator::moveTo(m_alertView, QPoint(m_alertView->x(), centreTop), timed());
    if (m_loading) {
        m_loadingLabel->move(m_loadingLabel->x(), Window::kHeight);
        // The caption comes to rest 10 below the image's bottom edge.
        const int labelTop = centreTop + m_alertView->height() + kLabelGap;
        Animator::moveTo(m_loadingLabel, QPoint(m_loadingLabel->x(), labelTop), timed());
        // The timer is a child of the stage and turns the image every kLoadingTickMs;
        // isLoadingTurning() reports whether it is running.
        m_loadingTimer
            = Timer::repeating(kLoadingTickMs, this, [this] { updateLoadingAnimation(); });
    } else {
        // Only a panel is marked as awaiting an answer; animateOut() and removeFromWindow() clear
        // the mark.
        ChoiceOverlay::setAwaitsAnswer(this, true);
    }
}

void QXAlertStage::animateOut(std::function<void()> done)
{
    // m_leaving is set first, so a tap during the exit emits nothing.
    m_leaving = true;
    ChoiceOverlay::setAwaitsAnswer(this, false);
    Animator::fadeTo(m_blackBG, 0, timed());
    if (m_loading)
        Animator::moveTo(m_loadingLabel, QPoint(m_loadingLabel->x(), Window::kHeight), timed());
    // done is attached to the image or panel slide only; the backdrop and caption animations run
    // for the same time alongside it.
    Animator::moveTo(
        m_alertView, QPoint(m_alertView->x(), -m_alertView->height()), timed(std::move(done)));
}

// Unlike animateOut(), removal happens at once: the timer stops, the keys are returned, and the
// stage leaves either through its Window parent or by hiding and deleting itself later.
void QXAlertStage::removeFromWindow()
{
    m_leaving = true;
    ChoiceOverlay::setAwaitsAnswer(this, false);
    if (m_loadingTimer)
        m_loadingTimer->stop();
    m_focus->giveBack();
    // parentWidget() is checked rather than m_window, so a stage that was never animated in has no
    // parent and takes the hide-and-delete path.
    if (auto* window = qobject_cast<Window*>(parentWidget())) {
        window->removeOverlay(this);
        return;
    }
    hide();
    deleteLater();
}

qreal QXAlertStage::loadingRotation() const
{
    // A panel stage reports 0, since only the loading image turns.
    return m_loading ? m_alertView->rotation() : 0;
}

bool QXAlertStage::isLoadingTurning() const
{
    return m_loadingTimer && m_loadingTimer->isActive();
}

void QXAlertStage::updateLoadingAnimation()
{
    // fmod keeps the angle below 2π: after 40 ticks of π/20 it wraps to about 0 instead of growing
    // without end.
    m_alertView->setRotation(std::fmod(m_alertView->rotation() + kLoadingStep, 2 * M_PI));
}

void QXAlertStage::keyPressEvent(QKeyEvent* event)
{
    // Keys stop here too; Return answers a one-button alert like its button.
    event->accept();
    // A leaving stage, a loading stage (which has no buttons) and a two-button question all ignore
    // Return; a question must be answered by a tap.
    if (m_leaving || m_loading || m_rightButton)
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit leftButtonTapped();
}
