#pragma once

#include <QWidget>

// The phone's 20-point status bar: signal, carrier, the clock's time, battery.
class StatusBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 20;

    /// 0 default (grey), 1 black translucent, 2 black opaque.
    enum Style { Default = 0, BlackTranslucent = 1, BlackOpaque = 2 };

    explicit StatusBar(QWidget* parent = nullptr);

    void setStyle(int style);
    [[nodiscard]] int style() const { return m_style; }
    /// The time text shown now ("09:41").
    [[nodiscard]] QString timeText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tick();

    QString m_shownTime;
    int m_style = BlackOpaque;
};
