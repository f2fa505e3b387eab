/*
 * Compose screen: a text view with a character counter and placeholder, a bar of tabs, and under
 * them a container where one pane at a time sits in the keyboard's place. Panes come from the
 * registry at construction and stay hidden children; selecting a tab slides or swaps them in the
 * container, passing appearance calls on while the screen is on view. Keyboard notices lay the
 * bar, text and container out around the keyboard's height, and the emoji tab is marked while the
 * keyboard is down. The voice tab starts speech recognition instead of a pane, hiding the
 * container and covering the screen with a touch blocker until recognition ends.
 */
#include "publishing/compose/QXPostController.h"

#include "core/model/QXUtilities.h"
#include "platform/framework/StyleSheet.h"
#include "platform/framework/tabs/TabItem.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Keyboard.h"
#include "platform/kit/NavigationStack.h"
#include "platform/services/SpeechDialog.h"
#include "platform/services/SpeechRecognizer.h"
#include "publishing/compose/QXPostControllerDelegate.h"
#include "publishing/compose/QXPostPaneRegistry.h"
#include "publishing/compose/QXRecognizeControl.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/compose/QXPostBar.h"
#include "shell/compose/QXPostHintLabel.h"
#include "shell/compose/QXPostTab.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QResizeEvent>

namespace {

// Swallows touches while speech input listens: the text, the bar and the navigation
// bar ignore the finger until the recognition ends.
class TouchBlocker final : public QWidget
{
public:
    // The cover follows its parent's size: set once here, then on each parent resize through the
    // event filter.
    explicit TouchBlocker(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // Returning false lets every parent event, the resize included, reach the parent as well.
        return false;
    }
    // Accepted presses and releases stop here, so widgets under the cover never get them.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

constexpr int kCounterWidth = 30;
constexpr QColor kPlaceholderColor { 112, 112, 112 };

} // namespace

QXPostController::QXPostController(QWidget* parent)
    : QXViewController(parent)
{
    createPanes();
}

QXPostController::~QXPostController()
{
    // The cover lies on the navigation stack, which outlives a screen popped mid-speech.
    delete m_touchBlocker.data();
    disconnectKeyboard();
    // Takes off any speech receiver tied to this screen.
    QXRecognizeControl::detach(this);
}

void QXPostController::createPanes()
{
    for (int pane = 0; pane < kQXPostPaneCount; ++pane) {
        // A pane with no registered factory gives null and leaves its slot empty; viewDidLoad then
        // hides its tab.
        std::unique_ptr<Screen> made = QXPostPaneRegistry::createPane(QXPostPane(pane), this);
        if (!made)
            continue;
        Screen* controller = made.release();
        // Released from the unique_ptr; as a Qt child, the pane is now deleted with this
        // controller.
        controller->setParent(this); // ours from here, as a child
        controller->hide();
        // A pane with no title of its own takes its tab's style text.
        if (controller->title().isEmpty())
            controller->setTitle(QXPostTypes::tabStyle(QXPostPane(pane)));
        m_panes[pane] = controller;
    }
}

Screen* QXPostController::selectedViewController() const
{
    return paneController(m_selectedPane);
}

Screen* QXPostController::paneController(int pane) const
{
    // Any int may be passed: an index out of range gives null.
    if (pane < 0 || pane >= kQXPostPaneCount)
        return nullptr;
    return m_panes[pane];
}

QXPostItemPtr QXPostController::objectForPane(int pane) const
{
    // Only a pane that implements the delegate gives a value; any other, or no pane, gives an
    // empty pointer.
    if (auto* delegate = dynamic_cast<QXPostControllerDelegate*>(paneController(pane)))
        return delegate->getSelectedValue();
    return {};
}

// --- view ---------------------------------------------------------------------

void QXPostController::buildView()
{
    // A widget with no size yet takes 320 x 416 for its first frames.
    const int w = width() > 0 ? width() : 320;
    const int h = height() > 0 ? height() : 416;
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, StyleSheet::globalStyleSheet().backgroundColor());
    setPalette(palette);

    // The bar and the container start at the bottom edge with no height; layoutForKeyboard puts
    // them in place.
    m_postBar = new QXPostBar(QRect(0, h, w, 0), this);
    connect(m_postBar, &QXPostBar::tabSelected, this, [this](int index) { tabSelected(index); });

    m_hintLabel = new QXPostHintLabel(m_postBar);
    m_hintLabel->setRemaining(m_maxCharacters);

    m_textView = new QPlainTextEdit(this);
    m_textView->setObjectName(QStringLiteral("postTextView"));
    m_textView->setFont(Fonts::system(14));
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->document()->setDocumentMargin(4);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: white; color: black; border-radius: 6px; }"));
    connect(m_textView, &QPlainTextEdit::textChanged, this, &QXPostController::textViewDidChange);
    // The text view's focus events come to eventFilter, which keeps focus handed back by the
    // toolkit from raising the keyboard.
    m_textView->installEventFilter(this);

    m_placeholderLabel = new QLabel(m_placeholder, m_textView);
    m_placeholderLabel->setObjectName(QStringLiteral("postPlaceholder"));
    m_placeholderLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_placeholderLabel->setFont(Fonts::system(14));
    m_placeholderLabel->setWordWrap(true);
    QPalette hint = m_placeholderLabel->palette();
    hint.setColor(QPalette::WindowText, kPlaceholderColor);
    m_placeholderLabel->setPalette(hint);
    m_placeholderLabel->setGeometry(10, 7, 290, 20);

    m_containerView = new QWidget(this);
    m_containerView->setObjectName(QStringLiteral("postPaneContainer"));
    m_containerView->setGeometry(0, h, w, 0);
}

void QXPostController::buildTabs()
{
    // A bar that already has tabs keeps them.
    if (m_postBar->count() > 0)
        return;
    QList<TabItem> items;
    for (int pane = 0; pane < kQXPostPaneCount; ++pane)
        items.append(TabItem { QXPostTypes::tabStyle(QXPostPane(pane)), 0 });
    m_postBar->setTabItems(items);
}

void QXPostController::viewDidLoad()
{
    buildView();
    buildTabs();

    // A tab is shown when the type shows it and, apart from voice, a pane stands behind it.
    for (int pane = 0; pane < kQXPostPaneCount; ++pane) {
        // Voice needs no pane, since its tab starts speech rather than showing a pane.
        const bool shown = QXPostTypes::showsPane(m_type, QXPostPane(pane))
            && (pane == QXPostPaneVoice || m_panes[pane]);
        if (!shown)
            setStatus(QXPostTabHide, pane);
    }
    for (int pane = 0; pane < kQXPostPaneCount; ++pane) {
        auto* delegate = dynamic_cast<QXPostControllerDelegate*>(m_panes[pane].data());
        // Only shown panes other than voice hear that they are being loaded.
        if (pane != QXPostPaneVoice && delegate && QXPostTypes::showsPane(m_type, QXPostPane(pane)))
            delegate->postControllerWillLoadViewController(this, m_panes[pane]);
    }

    int first = QXPostTypes::firstPane(m_type);
    // When the type's first pane was not registered, the emoji tab is selected instead.
    if (!m_panes[first])
        first = QXPostPaneEmoji;
    m_postBar->setSelectedTabIndex(first);

    // The first layout is the keyboard-down one at kKeyboardHeight: the emoji tab marked and the
    // pane area shown.
    keyboardWillDisappear(false, QRect(0, 0, width(), kKeyboardHeight));
    // Sets the counter and the placeholder once for the starting text.
    textViewDidChange();
    QXViewController::viewDidLoad();
}

void QXPostController::resizeEvent(QResizeEvent* event)
{
    QXViewController::resizeEvent(event);
    // Before the first keyboard layout, m_keyboardSize is empty and nothing is laid out again;
    // after it, the keyboard height is kept and the width follows the screen.
    if (m_postBar && !m_keyboardSize.isEmpty())
        layoutForKeyboard(QSize(width(), m_keyboardSize.height()), false, 0);
}

void QXPostController::setMaxCharacters(int maxCharacters)
{
    m_maxCharacters = maxCharacters;
    if (m_textView)
        textViewDidChange();
}

void QXPostController::setPloceholder(const QString& placeholder)
{
    m_placeholder = placeholder;
    if (m_placeholderLabel) {
        m_placeholderLabel->setText(placeholder);
        // Shows or hides the placeholder for its new text.
        textViewDidChange();
    }
}

void QXPostController::setText(const QString& text)
{
    // Builds the view first, so text set before the screen shows has a text view to go into.
    loadViewIfNeeded();
    m_textView->setPlainText(text);
    m_textView->moveCursor(QTextCursor::End);
}

QString QXPostController::text() const
{
    return m_textView ? m_textView->toPlainText() : QString();
}

QString QXPostController::trimmedText() const
{
    // Blanks uses QXUtilities::trimSpacesAndTabs; any other mode uses QString::trimmed, which also
    // strips newlines.
    return m_textTrim == TextTrim::Blanks ? QXUtilities::trimSpacesAndTabs(text())
                                          : text().trimmed();
}

std::optional<QString> QXPostController::validatedText(
    bool allowEmpty, const QString& emptyMessage, const QString& tooLongMessage) const
{
    const QString trimmed = trimmedText();
    QString refusal;
    // Emptiness is checked first, so an empty text is never judged on length. Length counts the
    // trimmed text: with a limit of 140, 140 characters plus a trailing space show -1 on the
    // counter yet pass here.
    if (trimmed.isEmpty() && !allowEmpty)
        refusal = emptyMessage;
    else if (trimmed.size() > m_maxCharacters)
        refusal = tooLongMessage;
    if (refusal.isEmpty())
        return trimmed;
    // A refusal shows its alert here and gives nullopt, so callers show nothing of their own.
    QXAlertViewManager::sharedAlertViewManager()->showAlertView(refusal);
    return std::nullopt;
}

// --- counter --------------------------------------------------------------------

void QXPostController::textViewDidChange()
{
    if (!m_textView)
        return;
    const QString current = m_textView->toPlainText();
    m_placeholderLabel->setVisible(current.isEmpty() && !m_placeholder.isEmpty());
    // Counted in UTF-16 units of the untrimmed text, so blanks at either end count here.
    m_charCount = int(current.size());
    // The remaining count goes negative once the text is over the limit.
    m_hintLabel->setRemaining(m_maxCharacters - m_charCount);
}

void QXPostController::onUpdateTextView(const QString& text)
{
    if (!m_textView || text.isEmpty())
        return;
    // Recognized text goes at the end rather than at the caret, and setText moves the caret to the
    // end.
    setText(m_textView->toPlainText() + text);
}

// --- tabs and panes ---------------------------------------------------------------

void QXPostController::setStatus(int status, int pane)
{
    // Without a bar, or with no tab at that index, the status is ignored.
    QXPostTab* tab = m_postBar ? m_postBar->tabView(pane) : nullptr;
    if (!tab)
        return;
    // Mark and Unmark also enable the tab; Hide and Show leave enabled and selected as they are;
    // any other status does nothing.
    switch (status) {
    case QXPostTabEnable:
        tab->setEnabled(true);
        break;
    case QXPostTabUnmark:
        tab->setEnabled(true);
        tab->setSelected(false);
        break;
    case QXPostTabMark:
        tab->setEnabled(true);
        tab->setSelected(true);
        break;
    case QXPostTabHide:
        tab->setHidden(true);
        break;
    case QXPostTabShow:
        tab->setHidden(false);
        break;
    default:
        break;
    }
}

bool QXPostController::isKeyboardUp() const
{
    // The keyboard counts as up while the text view holds focus, whatever the keyboard widget
    // shows.
    return m_textView && m_textView->hasFocus();
}

void QXPostController::raiseKeyboard()
{
    if (!m_textView)
        return;
    // Off screen or in an inactive window, focus would not take, so the raise waits for
    // viewDidAppear.
    if (!isVisible() || !window()->isActiveWindow()) {
        m_raiseKeyboardOnAppear = true;
        return;
    }
    m_raiseKeyboardOnAppear = false;
    // Marked as wanted before focus is set, so eventFilter lets this focus-in stand.
    m_keyboardWanted = true;
    m_textView->setFocus(Qt::OtherFocusReason);
}

bool QXPostController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_textView && event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A tap in the text view wants the keyboard; any other focus reason counts only after a
        // raiseKeyboard.
        if (reason == Qt::MouseFocusReason)
            m_keyboardWanted = true;
        // Focus the toolkit hands back by itself (a modal screen closing over a shown
        // pane) would raise the keyboard over the pane: send it away again.
        if (!m_keyboardWanted)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!m_keyboardWanted)
                        lowerKeyboard();
                },
                Qt::QueuedConnection);
    }
    // The event is never swallowed here.
    return QXViewController::eventFilter(watched, event);
}

void QXPostController::lowerKeyboard()
{
    m_raiseKeyboardOnAppear = false;
    m_keyboardWanted = false;
    if (!m_textView)
        return;
    if (m_textView->hasFocus())
        m_textView->clearFocus();
    if (Keyboard* keyboard = Keyboard::of(this); keyboard && keyboard->isVisible())
        keyboard->hide();
}

void QXPostController::tabSelected(int index)
{
    // Voice starts speech and never becomes the selected pane.
    if (index == QXPostPaneVoice) {
        startSpeech();
        return;
    }
    // While listening, or for a tab with no pane, a tap changes nothing.
    if (m_listening || !paneController(index))
        return;
    // With the keyboard up or waiting to rise, a tap lowers it and shows the tapped pane without
    // sliding. Emoji tapped while emoji is selected only lowers the keyboard, because its pane is
    // already in place.
    if (isKeyboardUp() || m_raiseKeyboardOnAppear) {
        lowerKeyboard();
        if (!(index == QXPostPaneEmoji && m_selectedPane == QXPostPaneEmoji))
            setSelectedPane(index, false);
        return;
    }
    // With the keyboard down, the same tab again: emoji brings the keyboard back, and any other
    // tab does nothing.
    if (index == m_selectedPane) {
        if (index == QXPostPaneEmoji)
            raiseKeyboard();
        return;
    }
    // Another pane slides in; emoji is switched to without sliding and raises the keyboard.
    if (index != QXPostPaneEmoji) {
        setSelectedPane(index, true);
    } else {
        setSelectedPane(QXPostPaneEmoji, false);
        raiseKeyboard();
    }
}

void QXPostController::showPane(Screen* pane, const QRect& frame)
{
    // Moved into the container each time, because createPanes left each pane a direct child of
    // this controller.
    pane->setParent(m_containerView);
    pane->setGeometry(frame);
    // Appearance calls go to the pane only while this screen is on view; otherwise this screen's
    // own appearance methods pass them on for the selected pane.
    const bool forward = isAppeared();
    if (forward)
        pane->beginAppearanceTransition(true, false);
    pane->show();
    pane->raise();
    if (forward)
        pane->endAppearanceTransition();
}

void QXPostController::hidePane(Screen* pane, bool animated)
{
    const bool forward = isAppeared();
    if (forward)
        pane->beginAppearanceTransition(false, animated);
    pane->hide();
    if (forward)
        pane->endAppearanceTransition();
}

void QXPostController::setSelectedPane(int pane, bool animated)
{
    // Before the view exists, only the index is recorded.
    if (!m_containerView) {
        m_selectedPane = pane;
        return;
    }
    Screen* next = paneController(pane);
    const QRect bounds = m_containerView->rect();
    // The same pane again is shown at full bounds once more, with no transition away from it.
    if (pane == m_selectedPane) {
        if (next)
            showPane(next, bounds);
        return;
    }
    Screen* old = selectedViewController();
    if (!next) {
        if (old)
            hidePane(old, false);
    } else if (!old) {
        showPane(next, bounds);
    } else if (animated) {
        const int w = bounds.width();
        // Example: at width 320, going from pane 1 to pane 2, the new pane starts at x = 320 and
        // slides to 0 while the old one slides to -320; going back reverses the sides.
        const bool fromRight = pane > m_selectedPane;
        showPane(next, bounds.translated(fromRight ? w : -w, 0));
        Animator::setGeometry(next, bounds, AnimationOptions::lasting(kSlideMs));
        QPointer<Screen> leaving(old);
        QPointer<QXPostController> self(this);
        AnimationOptions out = AnimationOptions::lasting(kSlideMs, [self, leaving] {
            // The old pane is hidden at the end only if it was not selected again during the
            // slide.
            if (self && leaving && leaving != self->selectedViewController())
                self->hidePane(leaving, true);
        });
        out.easing = QEasingCurve(QEasingCurve::OutCubic);
        Animator::setGeometry(old, bounds.translated(fromRight ? -w : w, 0), out);
    } else {
        hidePane(old, false);
        showPane(next, bounds);
    }
    m_selectedPane = pane;
}

// --- keyboard -------------------------------------------------------------------

void QXPostController::layoutForKeyboard(const QSize& keyboard, bool animated, int durationMs)
{
    m_keyboardSize = keyboard;
    const int h = height();
    const int kw = width();
    const int kh = keyboard.height();
    // Example: height 416 with a 216-point keyboard puts the container at y = 200, 216 tall, and
    // gives the text view 416 - 216 - 50 = 150 points of height; the bar sits just above the
    // container.
    const QRect bar(0, h - kh - kBarHeight, kw, kBarHeight);
    const QRect text(5, 5, kw - 10, h - kh - 50);
    const QRect container(0, h - kh, kw, kh);
    const auto place = [&](QWidget* widget, const QRect& frame) {
        if (animated && durationMs > 0) {
            AnimationOptions options = AnimationOptions::lasting(durationMs);
            options.easing = QEasingCurve(Keyboard::kCurve);
            Animator::setGeometry(widget, frame, options);
        } else {
            widget->setGeometry(frame);
        }
    };
    place(m_postBar, bar);
    place(m_textView, text);
    place(m_containerView, container);
    m_hintLabel->setGeometry(kw - kCounterWidth - 10, 10, kCounterWidth, 20);
    // The placeholder is at most 290 wide, narrower on small screens, and never negative.
    m_placeholderLabel->setGeometry(10, 7, std::min(290, std::max(0, kw - 30)), 20);
    m_placeholderLabel->adjustSize();
    // The selected pane fills the container from its origin.
    if (Screen* pane = selectedViewController())
        pane->setGeometry(QRect(QPoint(), container.size()));
}

void QXPostController::keyboardWillAppear(bool animated, const QRect& bounds, int durationMs)
{
    // The emoji tab is unmarked while the keyboard is up and marked again when it goes down.
    setStatus(QXPostTabUnmark, QXPostPaneEmoji);
    m_postBar->setArrowHidden(true);
    layoutForKeyboard(bounds.size(), animated, durationMs);
}

void QXPostController::keyboardWillDisappear(bool animated, const QRect& bounds, int durationMs)
{
    setStatus(QXPostTabMark, QXPostPaneEmoji);
    m_postBar->setArrowHidden(false);
    layoutForKeyboard(bounds.size(), animated, durationMs);
}

void QXPostController::connectKeyboard()
{
    // Old handlers go first, so appearing again never doubles them.
    disconnectKeyboard();
    Keyboard* keyboard = Keyboard::of(this);
    if (!keyboard)
        return;
    const auto boundsOf = [](const KeyboardNotice& notice) {
        // The end frame is preferred over the begin frame; when both are empty, 320 x
        // kKeyboardHeight is used. Only the size matters, since the position is reset to the
        // origin.
        QRect frame = notice.endFrame.isEmpty() ? notice.beginFrame : notice.endFrame;
        if (frame.isEmpty())
            frame = QRect(0, 0, 320, kKeyboardHeight);
        return QRect(QPoint(), frame.size());
    };
    m_keyboardConnections.append(connect(
        keyboard, &Keyboard::willShow, this, [this, boundsOf](const KeyboardNotice& notice) {
            keyboardWillAppear(notice.animated, boundsOf(notice), notice.durationMs);
        }));
    m_keyboardConnections.append(connect(
        keyboard, &Keyboard::willHide, this, [this, boundsOf](const KeyboardNotice& notice) {
            keyboardWillDisappear(notice.animated, boundsOf(notice), notice.durationMs);
        }));
}

void QXPostController::disconnectKeyboard()
{
    for (const auto& connection : std::as_const(m_keyboardConnections))
        disconnect(connection);
    m_keyboardConnections.clear();
}

// --- appearance -----------------------------------------------------------------

void QXPostController::viewWillAppear(bool animated)
{
    connectKeyboard();
    // Only the selected pane's appearance is passed on, nested inside this screen's.
    if (Screen* pane = selectedViewController())
        pane->beginAppearanceTransition(true, animated);
    QXViewController::viewWillAppear(animated);
}

void QXPostController::viewDidAppear(bool animated)
{
    if (Screen* pane = selectedViewController())
        pane->endAppearanceTransition();
    QXViewController::viewDidAppear(animated);
    // A raise asked for while off screen happens now.
    if (m_raiseKeyboardOnAppear)
        raiseKeyboard();
}

void QXPostController::viewWillDisappear(bool animated)
{
    if (Screen* pane = selectedViewController())
        pane->beginAppearanceTransition(false, animated);
    QXViewController::viewWillDisappear(animated);
}

void QXPostController::viewDidDisappear(bool animated)
{
    if (Screen* pane = selectedViewController())
        pane->endAppearanceTransition();
    disconnectKeyboard();
    QXViewController::viewDidDisappear(animated);
}

// --- speech ---------------------------------------------------------------------

void QXPostController::startSpeech()
{
    if (m_listening)
        return;
    SpeechRecognizer& recognizer = QXRecognizeControl::shareRecognizeControl();
    recognizer.setReceiver(this,
        { [this](const QString& recognized) { onUpdateTextView(recognized); },
            [this](SpeechError) { speechDidEnd(); } });
    // When start fails, the receiver set just above is taken off and the tab, keyboard and
    // container stay as they were.
    if (!recognizer.start(this, speechDialogOrigin())) {
        recognizer.detach(this);
        return;
    }
    lowerKeyboard();
    setListening(true);
    setStatus(QXPostTabMark, QXPostPaneVoice);
}

std::optional<QPoint> QXPostController::speechDialogOrigin() const
{
    // In the pane's place, which listening leaves empty: clear of the text, the bar
    // and its counter.
    if (!m_containerView)
        return std::nullopt;
    const QRect pane(m_containerView->mapTo(window(), QPoint(0, 0)), m_containerView->size());
    const QSize size = SpeechDialog::kSize;
    // Centred across the pane's place, one point to the right; centred down it, with the top held
    // at the pane's top when the dialog is taller than the pane.
    return QPoint(pane.center().x() + 1 - size.width() / 2,
        pane.top() + std::max(0, (pane.height() - size.height()) / 2));
}

void QXPostController::setListening(bool listening)
{
    m_listening = listening;
    // The container is hidden while listening, leaving its place to the dialog.
    m_containerView->setVisible(!listening);
    if (listening) {
        // The cover goes over the navigation stack when there is one, so its bar is blocked too;
        // otherwise it goes over this screen.
        QWidget* cover = navigationStack() ? static_cast<QWidget*>(navigationStack()) : this;
        // Held by a QPointer, so it reads null if its parent deletes it first.
        m_touchBlocker = new TouchBlocker(cover);
        m_touchBlocker->setObjectName(QStringLiteral("speechTouchBlocker"));
        m_touchBlocker->show();
        m_touchBlocker->raise();
    } else {
        // Deleting through a null QPointer does nothing.
        delete m_touchBlocker.data();
    }
}

void QXPostController::speechDidEnd()
{
    QXRecognizeControl::detach(this);
    setListening(false);
    setStatus(QXPostTabUnmark, QXPostPaneVoice);
    // The bar's selection goes back from voice to the pane that was showing.
    m_postBar->setSelectedTabIndex(m_selectedPane);
}
