/*
 * A styled bar that creates, restyles, removes and lays out a row of buttons sharing one style
 * selector. Buttons are tracked through QPointers, so buttons() skips any that were destroyed
 * elsewhere. Layout runs on add, gap change and resize.
 */
#include "platform/framework/tabs/ButtonBar.h"

#include "platform/framework/StyledButton.h"

ButtonBar::ButtonBar(QWidget* parent)
    : StyledView(parent)
{ }

ButtonBar::~ButtonBar() = default;

void ButtonBar::setButtonStyle(const QString& selector)
{
    m_buttonStyle = selector;
    for (StyledButton* button : buttons())
        button->setStylesWithSelector(selector);
}

void ButtonBar::setGap(int gap)
{
    // A negative gap is clamped to 0.
    m_gap = std::max(gap, 0);
    layoutButtons();
}

StyledButton* ButtonBar::addButton(
    const QString& title, QObject* context, std::function<void()> action)
{
    auto* button = new StyledButton(m_buttonStyle, title, this);
    if (context && action)
        button->addAction(ControlEvent::TouchUpInside, context, std::move(action));
    button->show();
    m_buttons.append(button);
    layoutButtons();
    return button;
}

void ButtonBar::removeButtons()
{
    // Only live buttons are deleted. No relayout is needed, since none remain.
    for (StyledButton* button : buttons())
        delete button;
    m_buttons.clear();
}

QList<StyledButton*> ButtonBar::buttons() const
{
    QList<StyledButton*> list;
    for (const QPointer<StyledButton>& button : m_buttons) {
        if (button)
            list.append(button);
    }
    return list;
}

void ButtonBar::layoutButtons()
{
    const QList<StyledButton*> list = buttons();
    const int n = int(list.size());
    // Without buttons or a size, nothing is placed; the next resize lays them out.
    if (n == 0 || width() <= 0 || height() <= 0)
        return;
    // With width 320, gap 5 and 3 buttons: free = 300 and each = 100, placed at x = 5, 110 and
    // 215, ending 5 short of 320. A height of 44 gives buttons 34 high.
    const int free = width() - m_gap * (n + 1);
    const int each = std::max(free / n, 0);
    const int h = std::max(height() - 2 * m_gap, 0);
    int x = m_gap;
    for (StyledButton* button : list) {
        button->setGeometry(x, m_gap, each, h);
        x += each + m_gap;
    }
}

void ButtonBar::resizeEvent(QResizeEvent* event)
{
    StyledView::resizeEvent(event);
    layoutButtons();
}
