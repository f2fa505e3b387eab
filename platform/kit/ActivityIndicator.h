#pragma once

#include <QColor>
#include <QWidget>

// The spinning "busy" mark: twelve spokes whose brightness runs round once a second.
// Frames advance through Timer, so a test clock drives them too.
// Large white (37 x 37) for dark overlays, small white or grey (20 x 20) elsewhere.
class Timer;

class ActivityIndicator : public QWidget
{
    Q_OBJECT

public:
    enum class IndicatorStyle { WhiteLarge, White, Gray };

    explicit ActivityIndicator(
        IndicatorStyle style = IndicatorStyle::White, QWidget* parent = nullptr);
    ~ActivityIndicator() override;

    [[nodiscard]] IndicatorStyle indicatorStyle() const { return m_style; }
    /// Sets the style and resizes to its size.
    void setIndicatorStyle(IndicatorStyle style);
    /// Spoke colour; by default white or grey by the style.
    [[nodiscard]] QColor color() const;
    void setColor(const QColor& color);

    void startAnimating();
    void stopAnimating();
    [[nodiscard]] bool isAnimating() const;

    /// Hidden while stopped (the default).
    [[nodiscard]] bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    /// Index of the brightest spoke, 0..11.
    [[nodiscard]] int phase() const { return m_phase; }

    [[nodiscard]] static QSize sizeForStyle(IndicatorStyle style);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void advance();

    IndicatorStyle m_style;
    QColor m_color;
    Timer* m_timer = nullptr;
    int m_phase = 0;
    bool m_hidesWhenStopped = true;
};
