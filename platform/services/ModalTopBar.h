#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The grey (0.5) top bar of the photo screens: a left button, a centred title and
// an optional right button, white text. 44 points high.
class ModalTopBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 44;

    ModalTopBar(const QString& leftTitle, const QString& title,
        const QString& rightTitle = QString(), QWidget* parent = nullptr);

    [[nodiscard]] QPushButton* leftButton() const { return m_left; }
    /// Null when the bar has none.
    [[nodiscard]] QPushButton* rightButton() const { return m_right; }

signals:
    void leftTapped();
    void rightTapped();

private:
    QPushButton* m_left = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_right = nullptr;
};
