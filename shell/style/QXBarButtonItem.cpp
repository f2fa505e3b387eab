/*
 * Builds a navigation-bar button from a kind. lookForKind() maps the kind to a style selector, an
 * optional title and a width. The constructor sizes the item to that width by kHeight and fills it
 * with a StyledButton. Taps reach trigger(), which runs the action unless the target that anchors
 * it has been destroyed.
 */
#include "shell/style/QXBarButtonItem.h"

#include "platform/framework/StyledButton.h"
#include "platform/kit/BackControl.h"

#include <QResizeEvent>

namespace {

constexpr int kIconWidth = 44;
constexpr int kNarrowWidth = 66;
constexpr int kWideWidth = 74;

} // namespace

QXBarButtonItem::QXBarButtonItem(
    QXBarButtonKind kind, QObject* target, Action action, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_button(new StyledButton(this))
    , m_target(target)
    , m_anchoredToTarget(target != nullptr)
    , m_action(std::move(action))
{
    const Look look = lookForKind(kind);
    m_button->setStylesWithSelector(look.style);
    if (!look.title.isEmpty())
        m_button->setTitle(look.title);
    // Fixed size from the kind: a Done item is 66 x 44, and a Back item is 44 x 44.
    setFixedSize(look.width, kHeight);
    m_button->setGeometry(rect());
    m_button->addAction(ControlEvent::TouchUpInside, this, [this] { trigger(); });
    if (kind == QXBarButtonKindBack)
        BackControl::mark(this);
}

QXBarButtonItem::~QXBarButtonItem() = default;

QXBarButtonItem::Look QXBarButtonItem::lookForKind(QXBarButtonKind kind)
{
    switch (kind) {
    case QXBarButtonKindMenu:
        return { QStringLiteral("menuBarButton:"), QStringLiteral("主菜单"), kWideWidth };
    case QXBarButtonKindBack:
        return { QStringLiteral("backBarButton:"), {}, kIconWidth };
    case QXBarButtonKindRemove:
        return { QStringLiteral("removeBarButton:"), {}, kIconWidth };
    case QXBarButtonKindDone:
        return { QStringLiteral("submitBarButton:"), QStringLiteral("完成"), kNarrowWidth };
    case QXBarButtonKindCancel:
        return { QStringLiteral("confirmBarButton:"), QStringLiteral("取消"), kNarrowWidth };
    case QXBarButtonKindConfirm:
        return { QStringLiteral("confirmBarButton:"), QStringLiteral("确认"), kNarrowWidth };
    case QXBarButtonKindSave:
        return { QStringLiteral("submitBarButton:"), QStringLiteral("确认"), kNarrowWidth };
    case QXBarButtonKindReload:
        return { QStringLiteral("reloadBarButton:"), {}, kIconWidth };
    case QXBarButtonKindRemoveFriend:
        return { QStringLiteral("confirmBarButton:"), QStringLiteral("删除好友"), kWideWidth };
    case QXBarButtonKindDelete:
        return { QStringLiteral("confirmBarButton:"), QStringLiteral("删除"), kNarrowWidth };
    case QXBarButtonKindSignUp:
        return { QStringLiteral("confirmBarButton:"), QStringLiteral("报名"), kWideWidth };
    case QXBarButtonKindList:
        return { QStringLiteral("listBarButton:"), {}, kIconWidth };
    case QXBarButtonKindThumbs:
        return { QStringLiteral("thumbsBarButton:"), {}, kIconWidth };
    // Reached for any value outside 0 to 12, which the int-based enum can hold.
    default:
        return { QStringLiteral("confirmBarButton:"), QStringLiteral("确定"), kNarrowWidth };
    }
}

QString QXBarButtonItem::title() const
{
    return m_button->title();
}

void QXBarButtonItem::trigger()
{
    if (m_anchoredToTarget && !m_target)
        return;
    if (m_action)
        m_action();
}

QSize QXBarButtonItem::sizeHint() const
{
    // Computed from the kind instead of read from the widget, so it matches the fixed size set in
    // the constructor.
    return { lookForKind(m_kind).width, kHeight };
}

void QXBarButtonItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps the button covering the whole item if a layout resizes it.
    m_button->setGeometry(rect());
}
