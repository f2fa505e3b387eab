#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class Button;
class Label;
class OverlayFocus;
class QXAlertImageView;
class QXAlertViewEntity;
class Timer;

// The views of the alert stack's displayed entry: one overlay over the whole window
// holding the dimming backdrop (black, up to half opaque; it takes every touch) and
// either the loading image with its text or the alert panel. The manager makes a new
// stage for every display and drops it when the entry leaves or is covered.
//
//   loading:  image at its own size centred on (160, 240), text 10 below it
//   panel:    280 x 175 centred on (160, 240)
//   +------------------------------------+
//   |  title (25, 15, 240, 30) bold 20   |
//   |  message (25, 35, 240, 60) bold 14 |  up to 3 lines
//   |  [ left 90x44 ]   [ right 90x44 ]  |  y 107; left x 40 (x 90 alone), right x 150
//   +------------------------------------+
// Coming in, the image or panel drops from just above the screen and the text rises
// from just below it, 0.2 s; leaving is the reverse.
//
// While up, the stage takes the keys; when it goes they go to the field the screen
// named meanwhile (a form's refusal names its field), else back where they were.
class QXAlertStage final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kAnimationMs = 200;
    static constexpr int kLoadingTickMs = 50;
    /// π/20 per tick: half a turn a second.
    static constexpr qreal kLoadingStep = 0.15707964;
    static constexpr int kPanelWidth = 280;
    static constexpr int kPanelHeight = 175;
    static constexpr qreal kBackdropOpacity = 0.5;
    static constexpr QPoint kScreenCentre = QPoint(160, 240);

    /// The message as the alert lays it out: a line break between two Chinese
    /// characters was set for some other width and is dropped, so the text wraps at
    /// the alert's own width; every other break stays.
    [[nodiscard]] static QString flowingText(const QString& message);

    /// Builds the views of `entry` on `window` (not yet shown: see animateIn()).
    QXAlertStage(QWidget* window, const QXAlertViewEntity& entry);
    ~QXAlertStage() override;

    [[nodiscard]] bool isLoading() const { return m_loading; }

    /// Puts the stage on its window and lets the views come in.
    void animateIn();
    /// Lets the views leave; `done` runs once they are off the screen (never after the
    /// stage died). The buttons stop answering at once.
    void animateOut(std::function<void()> done);
    /// Takes the stage off its window at once (it is deleted soon after).
    void removeFromWindow();

    [[nodiscard]] QWidget* backdropView() const { return m_blackBG; }
    /// The panel or the loading image.
    [[nodiscard]] QXAlertImageView* alertView() const { return m_alertView; }
    [[nodiscard]] Label* loadingLabel() const { return m_loadingLabel; }
    [[nodiscard]] Label* titleLabel() const { return m_titleLabel; }
    [[nodiscard]] Label* messageLabel() const { return m_messageLabel; }
    [[nodiscard]] Button* leftButton() const { return m_leftButton; }
    [[nodiscard]] Button* rightButton() const { return m_rightButton; }
    /// The loading image's turn in radians (0 when upright).
    [[nodiscard]] qreal loadingRotation() const;
    [[nodiscard]] bool isLoadingTurning() const;

signals:
    void leftButtonTapped();
    void rightButtonTapped();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void prepareLoadingToDisplay(const QXAlertViewEntity& entry);
    void prepareAlertToDisplay(const QXAlertViewEntity& entry);
    [[nodiscard]] Button* makeButton(const QString& title, const QString& image, int x);
    void updateLoadingAnimation();

    QPointer<QWidget> m_window;
    OverlayFocus* m_focus = nullptr; // the keys while up, and who gets them after
    QWidget* m_blackBG = nullptr;
    QXAlertImageView* m_alertView = nullptr;
    Label* m_loadingLabel = nullptr;
    Label* m_titleLabel = nullptr;
    Label* m_messageLabel = nullptr;
    Button* m_leftButton = nullptr;
    Button* m_rightButton = nullptr;
    Timer* m_loadingTimer = nullptr;
    bool m_loading = false;
    bool m_leaving = false;
};
