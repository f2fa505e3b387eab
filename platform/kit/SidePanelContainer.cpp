/*
 * Slides a holder widget, which carries the centre screen, to the right over the left panel, in
 * steps that each carry a token: m_step holds the running step's token, and advance(token) acts
 * only for that token. An open is one step, a plain close is one, and a bounce is BouncingOut
 * followed by Closing. Each step ends from its animation's callback, or at once when it is not
 * animated or the container is hidden, and finishSliding() forces any pending step to end now. The
 * shadow follows the holder through the event filter, and the close strip covers the whole
 * container while sliding and only the ledge while open.
 */
#include "platform/kit/SidePanelContainer.h"

#include "platform/kit/Animator.h"
#include "platform/kit/Control.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

namespace {

// The soft edge the centre casts on the panel; it follows the centre and never takes
// a touch.
class CenterShadow final : public QWidget
{
public:
    explicit CenterShadow(QWidget* parent)
        : QWidget(parent)
    {
        // Touches pass through the shadow to whatever lies beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The gradient runs left to right, from clear to its darkest at the right end, which lies
        // against the centre's left edge.
        QLinearGradient gradient(0, 0, width(), 0);
        gradient.setColorAt(0, QColor(0, 0, 0, 0));
        gradient.setColorAt(1, QColor(0, 0, 0, 110));
        painter.fillRect(rect(), gradient);
    }
};

} // namespace

SidePanelContainer::SidePanelContainer(Screen* center, Screen* left, QWidget* parent)
    : Screen(parent)
    , m_left(left)
    , m_centerHolder(new QWidget(this))
    , m_shadow(new CenterShadow(this))
    , m_closeStrip(new Control(this))
{
    m_centerHolder->setObjectName(QStringLiteral("sidePanelCenter"));
    // The filter lets the shadow follow every move of the holder, including the moves the animator
    // makes.
    m_centerHolder->installEventFilter(this);
    m_closeStrip->setObjectName(QStringLiteral("sidePanelCloseStrip"));
    m_closeStrip->hide();
    m_closeStrip->addAction(ControlEvent::TouchUpInside, this, [this] {
        // Taps during a slide are swallowed; only the resting open panel closes.
        if (m_state == PanelState::Open && !isSliding())
            closeLeftView(true);
    });
    // The panel stays hidden until openLeftView() shows it.
    if (m_left) {
        m_left->setParent(this);
        m_left->hide();
    }
    // The holder is laid out before a centre is added, so the centre takes the holder's full size.
    layoutPanels();
    if (center)
        setCenterScreen(center);
}

SidePanelContainer::~SidePanelContainer()
{
    // Pending completions may hold screens of their own; drop them before the children go.
    m_step = 0;
    m_completion = {};
    m_whileOffScreen = {};
    m_centerHolder->removeEventFilter(this);
}

void SidePanelContainer::setCenterScreen(Screen* screen)
{
    if (screen == m_center)
        return;
    // A QPointer, so the checks below see null if the old centre is destroyed in between.
    QPointer<Screen> old = m_center;
    m_center = screen;
    const bool appeared = appearance() == Appearance::Appeared;
    const bool appearing = appearance() == Appearance::Appearing;
    if (screen) {
        screen->setParent(m_centerHolder);
        screen->setGeometry(m_centerHolder->rect());
        screen->loadViewIfNeeded();
    }
    if (appeared || appearing) {
        if (old)
            old->beginAppearanceTransition(false, false);
        if (screen)
            screen->beginAppearanceTransition(true, false);
    }
    // The new centre is shown before the old one is hidden, so the holder is never left empty.
    if (screen)
        screen->show();
    if (old)
        old->hide();
    if (appeared || appearing) {
        if (old)
            old->endAppearanceTransition();
        // While the container is still appearing, the new centre ends with it.
        if (appeared && screen)
            screen->endAppearanceTransition();
    }
    if (old)
        releaseCenter(old);
}

void SidePanelContainer::setLeftScreen(Screen* screen)
{
    if (screen == m_left)
        return;
    // An unanimated close ends at once, so the old panel finishes its disappearance before it is
    // swapped out.
    closeLeftView(false);
    QPointer<Screen> old = m_left;
    m_left = screen;
    if (screen) {
        screen->setParent(this);
        screen->hide();
        screen->setGeometry(0, 0, leftPanelWidth(), height());
    }
    if (old) {
        old->hide();
        // The old panel is deleted, or else detached only if it is still this container's child.
        if (old->deletesWhenRemoved())
            old->deleteLater();
        else if (old->parentWidget() == this)
            old->setParent(nullptr);
    }
}

void SidePanelContainer::releaseCenter(Screen* screen)
{
    screen->hide();
    if (screen->deletesWhenRemoved())
        screen->deleteLater();
    else if (screen->parentWidget() == m_centerHolder)
        screen->setParent(nullptr);
}

// Finishing the slide first lets layoutPanels() place the holder at its resting offset. Example:
// width 320 and ledge 44 give a panel 276 wide; a negative ledge counts as 0.
void SidePanelContainer::setLeftLedge(int ledge)
{
    finishSliding();
    m_leftLedge = std::max(ledge, 0);
    layoutPanels();
}

void SidePanelContainer::openLeftView(bool animated, Completion completion)
{
    // After this the state is at rest (Open or Closed), so the checks below never meet a half-done
    // slide.
    finishSliding();
    if (m_state == PanelState::Open) {
        if (completion)
            completion();
        return;
    }
    // With no panel, or when the hook refuses, the state stays Closed and the completion is
    // dropped without running.
    if (!m_left || !leftPanelWillOpen())
        return;
    m_state = PanelState::Opening;
    m_completion = std::move(completion);
    m_left->setGeometry(0, 0, leftPanelWidth(), height());
    m_left->show();
    // The panel goes beneath the shadow, which in turn lies under the holder.
    m_left->stackUnder(m_shadow);
    if (isOnScreen())
        m_left->beginAppearanceTransition(true, animated);
    startStep(Step::Opening, leftPanelWidth(), kOpenMs, animated);
}

void SidePanelContainer::closeLeftView(bool animated, Completion completion)
{
    finishSliding();
    // On an already closed panel, the completion is dropped without running.
    if (m_state == PanelState::Closed)
        return;
    m_state = PanelState::Closing;
    m_completion = std::move(completion);
    if (m_left && isOnScreen())
        m_left->beginAppearanceTransition(false, animated);
    startStep(Step::Closing, 0, kCloseMs, animated);
}

void SidePanelContainer::closeLeftViewBouncing(
    Completion whileOffScreen, bool animated, Completion closed)
{
    finishSliding();
    if (m_state == PanelState::Closed)
        return;
    m_state = PanelState::Closing;
    m_completion = std::move(closed);
    m_whileOffScreen = std::move(whileOffScreen);
    if (m_left && isOnScreen())
        m_left->beginAppearanceTransition(false, animated);
    // The bounce first sends the holder's left edge to x = width(), entirely off the right side.
    startStep(Step::BouncingOut, width(), kBounceOutMs, animated);
}

void SidePanelContainer::finishSliding()
{
    // Each pass ends one step; a bounce has two.
    for (int guard = 0; m_step != 0 && guard < 8; ++guard) {
        const quint64 token = m_step;
        // A running animation ends now and may advance by itself; the stale call
        // below is then ignored.
        Animator::finishAll(m_centerHolder);
        advance(token);
    }
}

int SidePanelContainer::centerOffset() const
{
    return m_centerHolder->x();
}

void SidePanelContainer::startStep(Step step, int x, int durationMs, bool animated)
{
    // Tokens start at 1 and only grow, so 0 always means no step, and an earlier animation's
    // callback can never match a later step.
    const quint64 token = m_nextStep++;
    m_step = token;
    m_stepKind = step;
    m_stepAnimated = animated;
    // While sliding, the strip covers the whole container and swallows every touch.
    updateStrip();
    // Without an animation the step ends synchronously, so its completions run before this
    // returns.
    if (!animated || !isVisible()) {
        advance(token);
        return;
    }
    AnimationOptions options
        = AnimationOptions::lasting(durationMs, [this, token] { advance(token); });
    options.easing
        = QEasingCurve(step == Step::Opening ? QEasingCurve::OutCubic : QEasingCurve::InOutQuad);
    Animator::moveTo(m_centerHolder, QPoint(x, 0), std::move(options));
}

void SidePanelContainer::advance(quint64 token)
{
    if (token == 0 || token != m_step)
        return;
    const Step kind = m_stepKind;
    const bool animated = m_stepAnimated;
    // The step is cleared before its work, so completions may start new steps, and isCenterAway()
    // holds during whileOffScreen.
    m_step = 0;
    m_stepKind = Step::None;
    switch (kind) {
    case Step::None:
        break;
    case Step::Opening:
        // The final position is set even when no animation moved the holder there.
        moveCenterTo(leftPanelWidth());
        finishOpen();
        break;
    case Step::BouncingOut: {
        moveCenterTo(width());
        Completion whileOff = std::move(m_whileOffScreen);
        m_whileOffScreen = {};
        QPointer<SidePanelContainer> self(this);
        if (whileOff)
            whileOff();
        // The completion may have closed, opened or deleted the container itself.
        if (!self || m_step != 0 || m_state != PanelState::Closing)
            return;
        // The second half of the bounce reuses the first half's animated flag.
        startStep(Step::Closing, 0, kCloseMs, animated);
        break;
    }
    case Step::Closing:
        moveCenterTo(0);
        finishClose();
        break;
    }
}

// The completion runs last, so it sees the panel fully open with the strip and hook already done.
void SidePanelContainer::finishOpen()
{
    m_state = PanelState::Open;
    if (m_left)
        m_left->endAppearanceTransition();
    updateStrip();
    leftPanelDidOpen();
    runCompletion(m_completion);
}

void SidePanelContainer::finishClose()
{
    m_state = PanelState::Closed;
    if (m_left) {
        // The panel is hidden before its disappearance transition ends.
        m_left->hide();
        m_left->endAppearanceTransition();
    }
    updateStrip();
    leftPanelDidClose();
    runCompletion(m_completion);
}

void SidePanelContainer::runCompletion(Completion& completion)
{
    // The completion is moved out and cleared before it is called, so it runs once, and a new
    // slide it starts keeps its own completion.
    Completion fn = std::move(completion);
    completion = {};
    if (fn)
        fn();
}

void SidePanelContainer::moveCenterTo(int x)
{
    m_centerHolder->move(x, 0);
}

void SidePanelContainer::layoutPanels()
{
    if (m_left)
        m_left->setGeometry(0, 0, leftPanelWidth(), height());
    // During a slide the holder keeps the x the animation gave it and is only resized.
    if (!isSliding())
        m_centerHolder->setGeometry(restingOffset(), 0, width(), height());
    else
        m_centerHolder->resize(width(), height());
    if (m_center)
        m_center->setGeometry(m_centerHolder->rect());
    // The shadow sits just left of the holder. Example: open at x = 276, it covers 268 to 276. It
    // is hidden while the holder is at 0.
    m_shadow->setGeometry(m_centerHolder->x() - kShadowWidth, 0, kShadowWidth, height());
    m_shadow->setVisible(m_centerHolder->x() > 0);
    m_centerHolder->raise();
    updateStrip();
}

void SidePanelContainer::updateStrip()
{
    if (isSliding()) {
        m_closeStrip->setGeometry(rect());
    } else if (m_state == PanelState::Open) {
        // While open, the strip covers the ledge: x from the panel width to the right edge (276 to
        // 320 for width 320 and ledge 44).
        m_closeStrip->setGeometry(leftPanelWidth(), 0, m_leftLedge, height());
    } else {
        m_closeStrip->hide();
        return;
    }
    m_closeStrip->show();
    m_closeStrip->raise();
}

bool SidePanelContainer::isOnScreen() const
{
    return appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
}

int SidePanelContainer::restingOffset() const
{
    return m_state == PanelState::Open ? leftPanelWidth() : 0;
}

void SidePanelContainer::forwardAppearance(AppearanceForwarder::Step step, bool animated)
{
    // The panel gets forwarded appearance calls only when it is fully open; while opening or
    // closing, its transitions come from the open and close calls.
    AppearanceForwarder::forward(
        step, animated, { m_center, m_state == PanelState::Open ? m_left.data() : nullptr });
}

void SidePanelContainer::viewWillAppear(bool animated)
{
    forwardAppearance(AppearanceForwarder::Step::WillAppear, animated);
}

void SidePanelContainer::viewDidAppear(bool animated)
{
    forwardAppearance(AppearanceForwarder::Step::DidAppear, animated);
}

void SidePanelContainer::viewWillDisappear(bool animated)
{
    // A pending slide ends first, so the panel's own transitions are done before the disappearance
    // is forwarded.
    finishSliding();
    forwardAppearance(AppearanceForwarder::Step::WillDisappear, animated);
}

void SidePanelContainer::viewDidDisappear(bool animated)
{
    forwardAppearance(AppearanceForwarder::Step::DidDisappear, animated);
}

void SidePanelContainer::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    // The slide's target positions were computed from the old width, so the slide ends before the
    // layout is redone.
    finishSliding();
    layoutPanels();
}

bool SidePanelContainer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_centerHolder && event->type() == QEvent::Move) {
        m_shadow->move(m_centerHolder->x() - kShadowWidth, 0);
        m_shadow->setVisible(m_centerHolder->x() > 0);
    }
    return Screen::eventFilter(watched, event);
}
