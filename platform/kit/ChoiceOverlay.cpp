/*
 * Base for overlays that ask the user to choose with buttons. It keeps a list of buttons and an
 * index-aligned list of actions; addButton creates each button under the subclass's buttonParent
 * and routes its tap to tapButton. attach shows the overlay through a Window's overlay stack or as
 * a full-size child of another window, takes the keyboard through OverlayFocus and sets the
 * awaits-answer property. A tap first dismisses the overlay (possibly through the subclass's
 * animateOut), then emits clicked and runs the action and handler, but only while the overlay and
 * its owner still live. finishDismissal emits dismissed, gives focus back, and hands the overlay
 * to its Window or deletes it. The static helpers find the topmost waiting overlay and its
 * buttons.
 */
#include "platform/kit/ChoiceOverlay.h"

#include "platform/kit/Button.h"
#include "platform/kit/OverlayFocus.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"

#include <QMouseEvent>

ChoiceOverlay::ChoiceOverlay(QWidget* parent)
    : QWidget(parent)
    , m_focus(new OverlayFocus(this))
{
    setFocusPolicy(Qt::StrongFocus);
}

ChoiceOverlay::~ChoiceOverlay() = default;

int ChoiceOverlay::addButton(const QString& title)
{
    auto* button = new Button(buttonParent());
    button->setTitle(title);
    m_buttons.append(button);
    // An empty action keeps m_actions aligned by index with m_buttons.
    m_actions.append(std::function<void()>());
    connect(button, &Button::touchUpInside, this,
        [this, button] { tapButton(int(m_buttons.indexOf(button))); });
    buttonsChanged();
    return int(m_buttons.size()) - 1;
}

QString ChoiceOverlay::buttonTitle(int index) const
{
    Button* b = button(index);
    return b ? b->title() : QString();
}

Button* ChoiceOverlay::button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

int ChoiceOverlay::addAction(const Action& action)
{
    const int index = addButton(action.title);
    m_actions[index] = action.run;
    return index;
}

void ChoiceOverlay::setOwner(QObject* owner)
{
    m_owner = owner;
    // A separate flag tells "no owner given" from "owner destroyed", since the QPointer is null in
    // both cases.
    m_hasOwner = owner != nullptr;
}

void ChoiceOverlay::setHandler(QObject* context, Handler handler)
{
    setOwner(context);
    m_handler = std::move(handler);
}

bool ChoiceOverlay::attach(QWidget* host)
{
    // Uses the host's top-level window, or the key window when there is no host.
    QWidget* window = host ? host->window() : Window::keyWindow();
    if (!window) {
        qWarning("%s: no window to show in", metaObject()->className());
        // The overlay is scheduled for deletion, so a caller that gets false must not use it
        // again.
        deleteLater();
        return false;
    }
    m_shown = true;
    if (auto* phone = qobject_cast<Window*>(window)) {
        phone->pushOverlay(this);
    } else {
        setParent(window);
        setGeometry(window->rect());
        QWidget::show();
        raise();
    }
    m_focus->take();
    setAwaitsAnswer(this, true);
    return true;
}

void ChoiceOverlay::tapButton(int index)
{
    // Taps after an answer, or with an index that has no button, are ignored, so a double tap
    // answers once.
    if (!isShowing() || !button(index))
        return;
    const QPointer<ChoiceOverlay> self(this);
    // Taken out first: the overlay may be gone once the action has run.
    const std::function<void()> action = m_actions.value(index);
    // Dismissal starts before the action runs; when it is animated, finishDismissal waits for the
    // subclass's animateOut callback.
    dismissWithClickedButtonIndex(index, true);
    emit clicked(index);
    if (!self || !ownerAlive())
        return;
    if (action)
        action();
    // Checked again because the action may have destroyed the overlay or its owner.
    if (self && m_handler && ownerAlive())
        m_handler(index);
}

void ChoiceOverlay::dismissWithClickedButtonIndex(int index, bool animated)
{
    // Only the first dismissal counts; after it, isShowing is false and tapButton ignores further
    // taps.
    if (m_answered)
        return;
    m_answered = true;
    setAwaitsAnswer(this, false);
    // An overlay that was never shown, or a dismissal without animation, finishes at once.
    if (!m_shown || !animated) {
        finishDismissal(index);
        return;
    }
    animateOut([this, index] { finishDismissal(index); });
}

void ChoiceOverlay::finishDismissal(int index)
{
    emit dismissed(index);
    m_focus->giveBack();
    // Inside a Window, the overlay is handed back through removeOverlay instead of being hidden
    // and deleted here.
    if (auto* phone = qobject_cast<Window*>(parentWidget())) {
        phone->removeOverlay(this);
        return;
    }
    hide();
    deleteLater();
}

void ChoiceOverlay::mousePressEvent(QMouseEvent* event)
{
    // The dimmed window takes every touch outside the buttons.
    event->accept();
}

void ChoiceOverlay::setAwaitsAnswer(QWidget* overlay, bool awaits)
{
    // A null overlay is ignored.
    if (overlay)
        overlay->setProperty(kAwaitsAnswerProperty, awaits);
}

bool ChoiceOverlay::awaitsAnswer(const QWidget* overlay)
{
    return overlay && overlay->property(kAwaitsAnswerProperty).toBool();
}

QWidget* ChoiceOverlay::answerableOverlay(QWidget* window)
{
    if (!window)
        return nullptr;
    // A Window's own overlay list is searched; any other window's direct children are searched
    // instead.
    QList<QWidget*> candidates;
    if (auto* phone = qobject_cast<Window*>(window))
        candidates = phone->overlays();
    else
        candidates = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Walking from the end picks the last candidate, the topmost, that is visible and waiting.
    for (auto it = candidates.crbegin(); it != candidates.crend(); ++it) {
        if ((*it)->isVisibleTo(window) && awaitsAnswer(*it))
            return *it;
    }
    return nullptr;
}

Button* ChoiceOverlay::answerButton(QWidget* window, const QString& title)
{
    QWidget* overlay = answerableOverlay(window);
    if (!overlay)
        return nullptr;
    // Titles are compared after simplifying whitespace, so "  OK \n" matches "OK".
    const QString wanted = title.simplified();
    for (Button* b : overlay->findChildren<Button*>()) {
        // Only visible, enabled buttons can answer, while answerTitles also lists disabled ones.
        if (b->isVisibleTo(window) && b->isEnabled() && b->title().simplified() == wanted)
            return b;
    }
    return nullptr;
}

QStringList ChoiceOverlay::answerTitles(QWidget* window)
{
    QStringList titles;
    if (QWidget* overlay = answerableOverlay(window)) {
        for (Button* b : overlay->findChildren<Button*>()) {
            if (b->isVisibleTo(window))
                titles.append(b->title());
        }
    }
    return titles;
}
