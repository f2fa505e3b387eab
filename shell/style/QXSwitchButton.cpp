/*
 * Keeps m_on in step with the child switch and passes its changes on as the button's own
 * valueChanged. Taps on the switch and on the button both end in switchChanged, which reads the
 * state back from the switch and then sends.
 */
#include "shell/style/QXSwitchButton.h"

#include "platform/kit/Switch.h"

QXSwitchButton::QXSwitchButton(const QRect& frame, QWidget* parent)
    : StyledButton(parent)
    , m_switch(new Switch(this))
{
    if (!frame.isNull())
        setGeometry(frame);
    m_switch->setOn(m_on);
    m_switch->addAction(ControlEvent::ValueChanged, this, [this] { switchChanged(); });
    addAction(ControlEvent::TouchUpInside, this, [this] {
        // The new state is worked out from m_on, and switchChanged then reads the switch's actual
        // state back.
        m_switch->setOn(!m_on, true);
        switchChanged();
    });
    layoutSwitch();
}

QXSwitchButton::~QXSwitchButton() = default;

void QXSwitchButton::setOn(bool on)
{
    m_on = on;
    m_switch->setOn(on);
}

void QXSwitchButton::layoutSwitch()
{
    // The switch is pinned to the right edge and centred by integer division; with a 44-high
    // button and a 31-high switch, y = 13 / 2 = 6.
    m_switch->setGeometry(width() - Switch::kWidth, (height() - Switch::kHeight) / 2,
        Switch::kWidth, Switch::kHeight);
}

void QXSwitchButton::switchChanged()
{
    m_on = m_switch->isOn();
    sendActions(ControlEvent::ValueChanged);
}

void QXSwitchButton::resizeEvent(QResizeEvent* event)
{
    StyledButton::resizeEvent(event);
    layoutSwitch();
}
