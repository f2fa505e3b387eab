#pragma once

#include <QWidget>

// The keyboard's look: a plain grey panel with rows of blank keys. It never takes
// the focus and swallows touches, as the keys of a real keyboard would.
class KeyboardPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit KeyboardPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
