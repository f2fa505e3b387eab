#pragma once

#include "core/model/QXNotify.h"
#include "shell/base/QXViewController.h"

#include <QLatin1String>

class OriginalBodyView;
class StyledButton;
class SysMessageView;

// One system message to the member ("系统消息"): the sender, the message, the member's
// own question when the message carries it, and "回复", which opens the feedback
// composer. No route opens it; it is made with the notice it shows.
class SystemMessageViewController final : public QXViewController
{
    Q_OBJECT

public:
    static constexpr QLatin1String kClassName { "SystemMessageViewController" };

    explicit SystemMessageViewController(const QXNotifyPtr& inform, QWidget* parent = nullptr);
    ~SystemMessageViewController() override;

    [[nodiscard]] const QXNotifyPtr& systemInform() const { return m_systemInform; }
    [[nodiscard]] SysMessageView* sysMessageView() const { return m_sysMessageView; }
    /// Null when the notice carries no question.
    [[nodiscard]] OriginalBodyView* originalBodyView() const { return m_originalBodyView; }
    [[nodiscard]] StyledButton* replyButton() const { return m_replyButton; }

    void onReplyButtonTap();

protected:
    void viewDidLoad() override;

private:
    QXNotifyPtr m_systemInform;
    SysMessageView* m_sysMessageView = nullptr;
    OriginalBodyView* m_originalBodyView = nullptr;
    StyledButton* m_replyButton = nullptr;
};
