#pragma once

#include "platform/kit/Button.h"
#include "platform/kit/Screen.h"

#include <QResizeEvent>

// A screen that is one big button, standing in for a screen opened over another: it
// tells whether a tap reached it.
class TapScreen final : public Screen
{
public:
    TapScreen()
        : m_button(new Button(this))
    {
        connect(m_button, &Control::touchUpInside, this, [this] { ++m_taps; });
    }

    [[nodiscard]] int taps() const { return m_taps; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        Screen::resizeEvent(event);
        m_button->setGeometry(rect());
    }

private:
    Button* m_button;
    int m_taps = 0;
};
