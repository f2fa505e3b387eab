#pragma once

#include "core/binding/QXThirdpartBindDelegate.h"
#include "core/binding/QXThirdpartManager.h"
#include "publishing/compose/QXPostControllerDelegate.h"
#include "publishing/compose/QXShareItem.h"
#include "shell/base/QXTableViewController.h"

#include <QPointer>

class Switch;

// The share pane: "分享到" with a switch for Sina Weibo and one for Tencent Weibo. A
// switch for a micro-blog the account has bound turns on at once; for one not bound yet
// it starts the binding, and only a binding that succeeds leaves it on (a cancelled one
// turns it off quietly, a failed one with "绑定第三方帐户失败"). The share tab is marked
// while a switch is on. Its value says which micro-blogs to share to; it is made anew
// each time the compose screen's view loads, and null while the pane was never loaded.
class QXSharePaneController final : public QXTableViewController,
                                    public QXPostControllerDelegate,
                                    public QXThirdpartBindDelegate
{
    Q_OBJECT

public:
    static inline const QString kSectionTitle = QStringLiteral("分享到");
    static inline const QString kSinaCaption = QStringLiteral("新浪微博");
    static inline const QString kTencentCaption = QStringLiteral("腾讯微博");
    static inline const QString kBindFailedMessage = QStringLiteral("绑定第三方帐户失败");

    explicit QXSharePaneController(QXPostController* controller, QWidget* parent = nullptr);
    ~QXSharePaneController() override;

    [[nodiscard]] QXPostItemPtr getSelectedValue() const override { return m_item; }
    [[nodiscard]] QXShareItemPtr item() const { return m_item; }
    void postControllerWillLoadViewController(QXPostController* controller, Screen* pane) override;

    [[nodiscard]] Switch* sinaSwitch() const { return m_sinaSwitch; }
    [[nodiscard]] Switch* tenrSwitch() const { return m_tenrSwitch; }
    [[nodiscard]] QXThirdpartManager* manager() const { return m_manager; }

    /// A switch of micro-blog `type` changed (the member's tap).
    void onSwitchTapped(Switch* control);

    void bindDidFinish(const QXThirdPartPtr& thirdpart) override;
    void bindDidFailWithError(const QXError& error, QXThirdPartType thirdpart) override;

protected:
    void createModel() override;
    void viewDidLoad() override;

private:
    [[nodiscard]] Switch* switchFor(int type) const;
    void markShareTab(int statusWhileBinding = -1);

    QXShareItemPtr m_item;
    QPointer<QXThirdpartManager> m_manager;
    Switch* m_sinaSwitch = nullptr;
    Switch* m_tenrSwitch = nullptr;
};
