#pragma once

#include "platform/kit/ChoiceOverlay.h"

class Label;
class QVariantAnimation;

// The system alert: a centred panel with a title, a message, an optional content view
// and buttons, over a dimmed window that takes every touch. It pops in; a button
// answers through the handler with its index, then the alert fades away and deletes
// itself.
//
// Button indexes: the cancel button (when given) is 0, the other titles follow in
// order, addButton() appends. Two buttons sit side by side (cancel on the left); one or
// three and more are stacked with the cancel button last.
//
//   +--------------------------------+
//   |             title              |   bold 17, wraps
//   |            message             |   15, up to 10 lines
//   |  [ content view, own height ]  |
//   |  [  cancel  ]    [  other   ]  |   43 high
//   +--------------------------------+   284 wide, centred below the status bar
class AlertView : public ChoiceOverlay
{
    Q_OBJECT

public:
    static constexpr int kPanelWidth = 284;
    static constexpr int kButtonHeight = 43;
    static constexpr int kPopInMs = 300;
    static constexpr int kFadeOutMs = 200;

    AlertView(const QString& title, const QString& message,
        const QString& cancelButtonTitle = QString(), const QStringList& otherButtonTitles = {},
        QWidget* parent = nullptr);
    ~AlertView() override;

    [[nodiscard]] QString title() const;
    void setTitle(const QString& title);
    [[nodiscard]] QString message() const;
    void setMessage(const QString& message);

    /// -1 when there is no cancel button.
    [[nodiscard]] int cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(int index);
    /// The first button that is not the cancel button, or -1.
    [[nodiscard]] int firstOtherButtonIndex() const;

    /// A view shown between the message and the buttons at its own height, the panel's
    /// inner width wide. The alert owns it.
    void setContentView(QWidget* view);
    [[nodiscard]] QWidget* contentView() const { return m_contentView; }

    /// Shows the alert over the window of `host` (default: the key window). From then on
    /// the window owns it. Hides QWidget::show(): an alert never stands on its own.
    void show(QWidget* host = nullptr);

    /// The panel (its geometry is the alert's box, in window coordinates).
    [[nodiscard]] QWidget* panel() const { return m_panel; }
    [[nodiscard]] Label* titleLabel() const { return m_titleLabel; }
    [[nodiscard]] Label* messageLabel() const { return m_messageLabel; }

protected:
    /// Lays the panel out again.
    void relayout();

    QWidget* buttonParent() override { return m_panel; }
    void buttonsChanged() override;
    void animateOut(std::function<void()> done) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void startPopIn();
    void takeSnapshot();
    /// Runs `step` from 0 to 1 over `ms` (scaled), then `end`; replaces a running one.
    void runPanelAnimation(int ms, std::function<void(qreal)> step, std::function<void()> end);
    [[nodiscard]] QList<Button*> layoutOrder() const;

    QWidget* m_backdrop = nullptr;
    QWidget* m_panel = nullptr;
    Label* m_titleLabel = nullptr;
    Label* m_messageLabel = nullptr;
    QWidget* m_contentView = nullptr;
    QPixmap m_snapshot; // the panel drawn once, scaled and faded while it comes and goes
    QPointer<QVariantAnimation> m_panelAnimation;
    qreal m_popScale = 1;
    qreal m_popOpacity = 1;
    bool m_drawnFromSnapshot = false;
    int m_cancelIndex = -1;
};
