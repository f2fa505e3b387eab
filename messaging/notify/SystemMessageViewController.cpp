/*
 * Builds the screen for one system notice in viewDidLoad by stacking full-width views from top to
 * bottom: the header view, an optional original-body view, then the reply button. Each view is
 * resized to its own neededHeight, and the next one starts where it ends. The reply button pushes
 * the feedback screen.
 */
#include "messaging/notify/SystemMessageViewController.h"

#include "account/about/QXFeedBackViewController.h"
#include "core/model/QXEntity.h"
#include "messaging/notify/OriginalBodyView.h"
#include "messaging/notify/SysMessageView.h"
#include "platform/framework/StyleSheet.h"
#include "platform/framework/StyledButton.h"
#include "platform/kit/NavigationStack.h"

namespace {

constexpr int kWidth = 320;
constexpr int kReplyX = 70;
constexpr int kReplyWidth = 240;
constexpr int kReplyHeight = 30;

} // namespace

SystemMessageViewController::SystemMessageViewController(const QXNotifyPtr& inform, QWidget* parent)
    : QXViewController(parent)
    , m_systemInform(inform)
{
    setTitle(QStringLiteral("系统消息"));
}

SystemMessageViewController::~SystemMessageViewController() = default;

void SystemMessageViewController::viewDidLoad()
{
    QXViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, StyleSheet::globalStyleSheet().backgroundColor());
    setPalette(palette);

    m_sysMessageView = new SysMessageView(QRect(0, 0, kWidth, 0), this);
    m_sysMessageView->setObject(m_systemInform);
    m_sysMessageView->resize(kWidth, m_sysMessageView->neededHeight());
    // geometry().bottom() is the last pixel row, so +1 gives the first free row below it.
    int bottom = m_sysMessageView->geometry().bottom() + 1;

    const QXEntityPtr entity = m_systemInform ? m_systemInform->entity() : nullptr;
    // The original body is shown only when the notice has an entity with a non-empty body;
    // otherwise the button sits directly under the header.
    if (entity && !entity->body().isEmpty()) {
        m_originalBodyView = new OriginalBodyView(QRect(0, bottom, kWidth, 0), this);
        m_originalBodyView->setObject(m_systemInform);
        m_originalBodyView->resize(kWidth, m_originalBodyView->neededHeight());
        bottom = m_originalBodyView->geometry().bottom() + 1;
    }

    m_replyButton
        = new StyledButton(QStringLiteral("sysMessageReplyButton:"), QStringLiteral("回复"), this);
    m_replyButton->setGeometry(kReplyX, bottom, kReplyWidth, kReplyHeight);
    m_replyButton->addAction(ControlEvent::TouchUpInside, this, [this] { onReplyButtonTap(); });
}

void SystemMessageViewController::onReplyButtonTap()
{
    // Without a navigation stack the tap does nothing.
    if (NavigationStack* stack = navigationStack())
        stack->push(std::make_unique<QXFeedBackViewController>(), true);
}
