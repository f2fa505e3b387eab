#pragma once

#include "shell/style/QXConatinerButton.h"

// A container button that knows its place in a row of such buttons, so one handler
// can tell which was tapped.
class QXIndexButton final : public QXConatinerButton
{
    Q_OBJECT

public:
    using QXConatinerButton::QXConatinerButton;
    ~QXIndexButton() override;

    [[nodiscard]] qint64 index() const { return m_index; }
    void setIndex(qint64 index) { m_index = index; }

private:
    qint64 m_index = 0;
};
