#pragma once

#include "platform/framework/StyledButton.h"

class Switch;

// A styled button with an on/off switch at its right edge. A tap on the button flips
// the switch as a tap on the switch would; either sends valueChanged once. setOn()
// from code sends nothing.
class QXSwitchButton final : public StyledButton
{
    Q_OBJECT

public:
    explicit QXSwitchButton(const QRect& frame = {}, QWidget* parent = nullptr);
    ~QXSwitchButton() override;

    [[nodiscard]] bool isOn() const { return m_on; }
    void setOn(bool on);
    [[nodiscard]] Switch* switchButton() const { return m_switch; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutSwitch();
    void switchChanged();

    Switch* m_switch;
    bool m_on = false;
};
