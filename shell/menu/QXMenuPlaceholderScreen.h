#pragma once

#include "platform/kit/Screen.h"

class Label;

// Stands in for a menu destination whose screen is not part of the app yet: the
// destination's title in the bar, and its subtitle with a short note on a light page.
class QXMenuPlaceholderScreen final : public Screen
{
    Q_OBJECT

public:
    QXMenuPlaceholderScreen(
        const QString& title, const QString& subtitle, QWidget* parent = nullptr);
    ~QXMenuPlaceholderScreen() override;

    [[nodiscard]] QString subtitle() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Label* m_subtitle;
    Label* m_note;
};
