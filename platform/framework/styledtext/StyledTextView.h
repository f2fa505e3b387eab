#pragma once

#include "platform/framework/styledtext/StyledText.h"

#include <QWidget>
#include <functional>

// Shows a styled text laid out at the view's width. A touch that starts on a link
// belongs to the view: the link is drawn pressed, and lifting the finger on the same
// link reports it; the touch never reaches the widgets below (a table row does not
// also select). A touch anywhere else passes through. A cancelled touch (the view
// hidden, cancelTouch(), or a list around the view taking a touch that moved further
// than a tap: TouchArbiter) reports nothing, so a list scrolls even when the finger
// went down on a name.
class StyledTextView final : public QWidget
{
    Q_OBJECT

public:
    explicit StyledTextView(QWidget* parent = nullptr);
    ~StyledTextView() override;

    [[nodiscard]] const StyledTextPtr& styledText() const { return m_text; }
    void setStyledText(StyledTextPtr text);

    /// Calls `handler` with the URL of each tapped link while `context` lives.
    QMetaObject::Connection setLinkHandler(
        QObject* context, std::function<void(const QString&)> handler);

    /// The link a touch is on now, or empty.
    [[nodiscard]] QString pressedLink() const { return m_pressedLink; }
    [[nodiscard]] bool isTouchingLink() const { return !m_pressedLink.isEmpty(); }
    /// Ends a touch in progress without reporting it.
    void cancelTouch();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

signals:
    void linkTapped(const QString& url);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void layoutText();

    StyledTextPtr m_text;
    QString m_pressedLink; // the link a touch went down on
    bool m_onPressedLink = false; // the touch is on it now
};
