/*
 * Lays out the bar's styled buttons in a row centred on the bar's height, and lays them out again
 * on every add and every resize. Three buttons get fixed widths counted from the left edge; any
 * other count splits the bar's width equally. Each frame the bar gives a button is stored on that
 * button as a property, so a later layout can tell a frame the bar set from one the caller set.
 */
#include "shell/style/QXToolBar.h"

#include "platform/framework/StyledButton.h"

#include <cmath>

namespace {

constexpr qreal kGap = 10;
constexpr qreal kThreeFirstX = 20;
constexpr qreal kThreeGap = 15;
constexpr qreal kThreeWidths[] = { 70, 110, 70 };
// The frame the bar last gave a button; a different one was set by the caller.
constexpr const char* kLaidOutFrame = "QXToolBarFrame";

// Returns true only for a non-empty frame that differs from the one the bar recorded, so a freshly
// added button with an empty frame counts as not placed.
bool placedByCaller(const QWidget* button)
{
    const QRect frame = button->geometry();
    return !frame.isEmpty() && frame != button->property(kLaidOutFrame).toRect();
}

} // namespace

QXToolBar::QXToolBar(const QRect& frame, QWidget* parent)
    : StyledView(parent)
{
    if (!frame.isNull())
        setGeometry(frame);
}

QXToolBar::~QXToolBar() = default;

void QXToolBar::setButtonStyle(const QString& selector)
{
    m_buttonStyle = selector;
    for (StyledButton* button : buttons())
        button->setStylesWithSelector(selector);
}

StyledButton* QXToolBar::addButton(
    const QString& title, QObject* target, std::function<void()> action)
{
    auto* button = new StyledButton(m_buttonStyle, title, this);
    // No frame until the layout gives one (see the class comment).
    button->setGeometry(QRect());
    QPointer<QObject> guard(target);
    // With a target, the guard skips the action once that target is destroyed; without one, the
    // button itself is the context and the action always runs when it is set.
    const bool anchored = target != nullptr;
    button->addAction(ControlEvent::TouchUpInside, target ? target : button,
        [guard, anchored, action = std::move(action)] {
            if ((!anchored || guard) && action)
                action();
        });
    m_buttons.append(button);
    button->show();
    layoutButtons();
    return button;
}

void QXToolBar::removeButtons()
{
    for (StyledButton* button : buttons()) {
        button->hide();
        // Deletion waits for the event loop, so removeButtons may run from inside a button's own
        // action.
        button->deleteLater();
    }
    m_buttons.clear();
}

QList<StyledButton*> QXToolBar::buttons() const
{
    QList<StyledButton*> list;
    // Buttons deleted elsewhere read as null here and are skipped, so layout counts only live
    // buttons.
    for (const QPointer<StyledButton>& button : m_buttons) {
        if (button)
            list.append(button);
    }
    return list;
}

void QXToolBar::layoutButtons()
{
    const QList<StyledButton*> list = buttons();
    const qsizetype count = list.size();
    if (count == 0)
        return;
    // For example, a bar 44 high gives top = floor(22 - 15) = 7.
    const qreal top = std::floor(height() * 0.5 - kButtonHeight / 2.0);
    const auto place = [top](StyledButton* button, qreal x, qreal width) {
        const QRect frame = QRectF(x, top, width, kButtonHeight).toRect();
        button->setProperty(kLaidOutFrame, frame);
        button->setGeometry(frame);
    };
    // With three buttons x is 20, 105 and 230 whatever the bar's width, and the row ends at 300.
    if (count == 3) {
        qreal x = kThreeFirstX;
        for (int i = 0; i < 3; ++i) {
            place(list.at(i), x, kThreeWidths[i]);
            x += kThreeWidths[i] + kThreeGap;
        }
        return;
    }
    // For example, a 320-wide bar with 2 buttons gives w = (320 - 30) / 2 = 145, at x = 10 and x =
    // 165.
    const qreal width = (this->width() - kGap * qreal(count + 1)) / qreal(count);
    qreal x = kGap;
    for (StyledButton* button : list) {
        // One or two buttons: a frame the caller set wins.
        if (count > 3 || !placedByCaller(button))
            place(button, x, width);
        // x advances even past a button the caller placed, so the next button keeps its own slot.
        x += width + kGap;
    }
}

void QXToolBar::resizeEvent(QResizeEvent* event)
{
    StyledView::resizeEvent(event);
    layoutButtons();
}
