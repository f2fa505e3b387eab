#pragma once

#include <QWidget>
#include <functional>

// A transparent area that recognises a run of quick taps: `numberOfTouches` fingers
// tapping `numberOfTaps` times, each tap within kTapIntervalMs of the one before. When
// the run is complete the handler runs once; a slower tap starts a new run.
//
// On a desktop there is one pointer, so a mouse click counts as a tap of the required
// number of fingers: ten quick clicks are the three-finger gesture. A touch screen's taps
// count only with exactly the required number of fingers.
class QXMultiTapLabel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTapIntervalMs = 500;
    static constexpr int kSlopPoints = 20;

    /// Three touches, ten taps.
    explicit QXMultiTapLabel(QWidget* parent = nullptr);
    /// One touch, fifteen taps.
    [[nodiscard]] static QXMultiTapLabel* createInfo(QWidget* parent = nullptr);

    [[nodiscard]] int numberOfTouches() const { return m_touches; }
    [[nodiscard]] int numberOfTaps() const { return m_taps; }
    /// The operation performed when a run is complete (the delegate and its selector).
    void setHandler(std::function<void()> handler) { m_handler = std::move(handler); }
    /// Taps counted in the current run.
    [[nodiscard]] int tapCount() const { return m_count; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QXMultiTapLabel(int touches, int taps, QWidget* parent);
    void attachTapHandler();
    void handleTap(const QPointF& at);

    int m_touches;
    int m_taps;
    int m_count = 0;
    int m_fingers = 0; // most fingers down in the running touch
    QPointF m_runStart;
    qint64 m_lastTapMs = -1; // Clock time of the run's last tap, -1 before any
    std::function<void()> m_handler;
};
