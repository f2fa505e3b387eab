#pragma once

#include "account/about/QXSynchroItem.h"
#include "core/binding/QXThirdpartManager.h"
#include "shell/base/QXTableViewController.h"

#include <QPointer>

// "同步设置": whether the member's Sina Weibo and Tencent Weibo accounts are bound, and
// binding or unbinding them through the screen's own QXThirdpartManager. A bound row asks
// before it unbinds; an unbound row starts the platform's authorization (its page has the
// "取消" that gives up, which is told to nobody). The row of the service the member signed
// in with is not listed; the rows are chosen once, at creation.
class QXSynchroViewController final : public QXTableViewController,
                                      public QXThirdpartBindDelegate,
                                      public QXThirdpartUnbindDelegate
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("同步设置");
    static inline const QString kSinaCaption = QStringLiteral("新浪微博");
    static inline const QString kTencentCaption = QStringLiteral("腾讯微博");
    static inline const QString kBindFailedMessage = QStringLiteral("绑定第三方帐户失败, 请重试!");
    static inline const QString kUnbindFailedMessage = QStringLiteral("解除绑定失败, 请重试!");

    explicit QXSynchroViewController(QWidget* parent = nullptr);
    ~QXSynchroViewController() override;

    /// The question asked before unbinding `type` (its title and message).
    [[nodiscard]] static QString unbindQuestion(QXThirdPartType type);

    [[nodiscard]] QXThirdpartManager* thirdPartManager() const { return m_manager; }
    [[nodiscard]] const QXSynchroItemPtr& itemSina() const { return m_itemSina; }
    [[nodiscard]] const QXSynchroItemPtr& itemTencent() const { return m_itemTencent; }
    /// The rows listed, in order.
    [[nodiscard]] QList<QXSynchroItemPtr> listedItems() const;

    /// Row taps.
    void onSinaAuthent();
    void onTencentAuthent();
    /// Sets the row of `type` (1 or 2) to bound or unbound; other types are ignored.
    void setItemStatus(bool bound, QXThirdPartType type);

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

    void bindDidFinish(const QXThirdPartPtr& thirdpart) override;
    void bindDidFailWithError(const QXError& error, QXThirdPartType thirdpart) override;
    void unbindDidFinish(QXThirdPartType thirdpart) override;
    void unbindDidFailWithError(const QXError& error, QXThirdPartType thirdpart) override;

protected:
    void createModel() override;

private:
    void onAuthent(QXThirdPartType type);
    void reloadRows();

    QPointer<QXThirdpartManager> m_manager;
    QXSynchroItemPtr m_itemSina;
    QXSynchroItemPtr m_itemTencent;
    QList<QXSynchroItemPtr> m_listed;
};
