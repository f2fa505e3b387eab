#pragma once

#include <QObject>
#include <functional>

class Button;
class QWidget;
class TouchArbiter;

// The "删除" button of a list row that can be deleted: shown while the list is edited,
// or after a swipe to the left (a swipe to the right hides it again). A tap runs the
// action it was shown with. The row keeps it as a child and resets it on reuse.
class QXRowDeleteControl final : public QObject
{
    Q_OBJECT

public:
    /// How far a finger goes sideways for a swipe.
    static constexpr qreal kSwipeDistance = 30;

    /// The button sits at the right of `content`; sideways moves on `row` are the
    /// row's, up and down stay the list's.
    QXRowDeleteControl(QWidget* row, QWidget* content);
    ~QXRowDeleteControl() override;

    /// Shows or hides the button; `onDelete` runs on its tap.
    void setShown(bool shown, std::function<void()> onDelete = {});
    [[nodiscard]] bool isShown() const;
    /// Lets a swipe to the left show the button, whose tap then runs `onDelete`; an
    /// empty function: no swiping.
    void setSwipeToDelete(std::function<void()> onDelete);
    /// Hidden, and no swiping: the row is reused.
    void reset();
    /// Runs after the button was shown or hidden (the row makes room for it).
    void setShownChanged(std::function<void(bool shown)> changed);

    [[nodiscard]] Button* button() const { return m_button; }

private:
    Button* m_button;
    TouchArbiter* m_swipe;
    std::function<void()> m_onDelete;
    std::function<void()> m_swipeDelete;
    std::function<void(bool)> m_shownChanged;
};
