#pragma once

#include "shell/base/QXTableViewController.h"

#include <QLatin1String>
#include <memory>

class TableSubtitleItem;

// The member's settings ("设置", "qx://main/setting"): six grouped sections of rows with
// an icon each. Most rows open a settings screen, made by its class name (a class that
// is not part of the app yet opens nothing); "给duv评分" opens the store's review page
// through the system, "使用帮助" presents the help pages, and "退出当前帐号" asks before
// signing out (QXSignOut). A micro-blog account (type 2 or 3) has no password here, so
// it sees no "修改密码"; the type is read once, when the screen is made.
class QXSettingViewController final : public QXTableViewController
{
    Q_OBJECT

public:
    static constexpr QLatin1String kClassName { "QXSettingViewController" };
    /// Setting: the store's review page of the app.
    static constexpr QLatin1String kStoreReviewAddressKey { "storeReviewPageAddress" };
    static constexpr QLatin1String kDefaultStoreReviewAddress {
        "http://127.0.0.1:8080/download/duv/reviews"
    };

    static inline const QString kSignOutTitle = QStringLiteral("确定要退出当前账号？");
    static inline const QString kSignOutMessage = QStringLiteral("将退出当前账号");

    explicit QXSettingViewController(QWidget* parent = nullptr);
    ~QXSettingViewController() override;

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

    /// A row that opens a screen: pushes a new one of the class the row names.
    void onItemSelected(const TableItemPtr& item);
    void onScoreSelected();
    void onHelpSelected();
    /// Asks "确定要退出当前账号？"; "确定" signs out.
    void onItemSignOut();

    [[nodiscard]] static QString storeReviewAddress();

protected:
    void createModel() override;

private:
    using Item = std::shared_ptr<TableSubtitleItem>;
    [[nodiscard]] static Item makeItem(
        const QString& text, const char* icon, const QString& screenClass = {});

    bool m_hasPassword = true;
    Item m_itemFlowSetting;
    Item m_itemPrivateSetting;
    Item m_itemModifyPassword;
    Item m_itemAuthentication;
    Item m_itemSynchroSetting;
    Item m_itemScore;
    Item m_itemFeedBack;
    Item m_itemAboutUs;
    Item m_itemHelp;
    Item m_itemSignOut;
};
