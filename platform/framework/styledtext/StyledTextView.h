#pragma once

#include "platform/framework/styledtext/StyledText.h"

#include <QEvent>
#include <QWidget>
#include <functional>

// Shows a styled text laid out at the view's width. A touch that starts on a link
// belongs to the view: the link is drawn pressed, and lifting the finger on the same
// link reports it; the touch never reaches the widgets below (a table row does not
// also select). A touch anywhere else passes through. A cancelled touch (the view
// hidden, cancelTouch()) reports nothing. A touch on a link that moves up or down
// further than a tap would is a scroll: it is handed to the widgets below (a list
// scrolls even when the finger went down on a name).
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
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    static constexpr qreal kScrollSlop = 5; // as far as a list lets a tap wander

    void layoutText();
    // Sends a touch event on to the widgets below, as if the view had not taken it.
    void passOn(QEvent::Type type, const QPointF& position, QMouseEvent* event);

    StyledTextPtr m_text;
    QString m_pressedLink; // the link a touch went down on
    bool m_onPressedLink = false; // the touch is on it now
    QPointF m_pressPosition; // where the touch on the link went down
    bool m_passingOn = false; // the touch turned into a scroll and goes below
};
