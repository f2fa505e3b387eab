#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class StyledButton;

// QXBarButtonKind: the look, title and width of a navigation-bar button. Any other
// value (negative ones too) gives the "确定" button in the confirm look.
enum QXBarButtonKind : int {
    QXBarButtonKindMenu = 0, ///< "主菜单", opens the left menu
    QXBarButtonKindBack = 1, ///< back arrow; also cancel/close on compose screens
    QXBarButtonKindRemove = 2, ///< edit toggle of deletable lists, not editing
    QXBarButtonKindDone = 3, ///< "完成", submits a compose or picker screen
    QXBarButtonKindCancel = 4, ///< "取消"
    QXBarButtonKindConfirm = 5, ///< "确认", the edit toggle while editing
    QXBarButtonKindSave = 6, ///< "确认" in the submit look, saves a settings screen
    QXBarButtonKindReload = 7, ///< reload arrow
    QXBarButtonKindRemoveFriend = 8, ///< "删除好友"
    QXBarButtonKindDelete = 9, ///< "删除"
    QXBarButtonKindSignUp = 10, ///< "报名", signs up for an event
    QXBarButtonKindList = 11, ///< switches a photo grid to the list
    QXBarButtonKindThumbs = 12, ///< switches a media list to the grid
};

// A navigation-bar item: a styled button of the global sheet, 44 points high, whose
// look, title and width follow its kind. A tap (touch up inside) runs the action for as
// long as the target lives; the item is put on a screen with Screen::setLeftBarItem()
// or setRightBarItem(), which then owns it.
//
//   setRightBarItem(new QXBarButtonItem(QXBarButtonKindDone, this, &ComposeScreen::submit));
class QXBarButtonItem final : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    static constexpr int kHeight = 44;

    struct Look
    {
        QString style; ///< selector of the global sheet
        QString title; ///< empty: the style's icon only
        int width = 0;
    };

    /// `target` anchors the action: once it is destroyed a tap does nothing. A null
    /// target anchors it to the item itself.
    QXBarButtonItem(
        QXBarButtonKind kind, QObject* target, Action action, QWidget* parent = nullptr);
    template <class Target>
    QXBarButtonItem(
        QXBarButtonKind kind, Target* target, void (Target::*method)(), QWidget* parent = nullptr)
        : QXBarButtonItem(
            kind, target, [target, method] { (target->*method)(); }, parent)
    { }
    ~QXBarButtonItem() override;

    [[nodiscard]] static Look lookForKind(QXBarButtonKind kind);

    [[nodiscard]] QXBarButtonKind kind() const { return m_kind; }
    [[nodiscard]] StyledButton* button() const { return m_button; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QObject* target() const { return m_target; }

    /// Runs the action as a tap would (nothing once the target is gone).
    void trigger();

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QXBarButtonKind m_kind;
    StyledButton* m_button;
    QPointer<QObject> m_target;
    bool m_anchoredToTarget;
    Action m_action;
};
