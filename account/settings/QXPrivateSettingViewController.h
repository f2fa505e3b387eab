#pragma once

#include "account/settings/QXSettingChoiceItem.h"
#include "shell/base/QXTableViewController.h"

#include <QLatin1String>

class QXError;
class QXSettingsRequestHandler;

// "个人设置": who may see the member's footprints (0 everyone, 1 friends, 2 nobody),
// whether strangers may meet the member by shaking (0 yes, 1 no), and the alert tone of
// chat and notice sounds (0 sound, 1 vibration, 2 silent). Each row offers its choices
// in an action sheet; nothing is kept until "确认":
//   1. a changed tone is stored at once under "RecommendType" (the device's own setting);
//   2. unchanged footprint and encounter: back, nothing sent;
//   3. else the three codes go to the server; on success the account takes footprint
//      and encounter (even when the member has left the screen meanwhile) and the
//      screen goes back. A failure is told ("保存失败") and the screen stays with the
//      choices made.
class QXPrivateSettingViewController final : public QXTableViewController
{
    Q_OBJECT

public:
    static constexpr QLatin1String kClassName { "QXPrivateSettingViewController" };
    /// Integer user default, the alert tone (QXRecommendType); absent reads as 0.
    static constexpr QLatin1String kRecommendTypeKey { "RecommendType" };

    static inline const QString kFootPrintSheetTitle = QStringLiteral("可以查看我足迹的人");
    static inline const QString kEncounterSheetTitle = QStringLiteral("接受陌生人的邂逅");
    static inline const QString kWarningToneSheetTitle = QStringLiteral("提示音设置");
    static inline const QString kSaveFailedTitle = QStringLiteral("保存失败");

    explicit QXPrivateSettingViewController(QWidget* parent = nullptr);
    ~QXPrivateSettingViewController() override;

    [[nodiscard]] int footPrint() const { return m_footPrint; }
    [[nodiscard]] int encounter() const { return m_encounter; }
    [[nodiscard]] int recommend() const { return m_recommend; }

    void onFoorPrint();
    void onEncounte();
    void onWarningTone();
    void saveChanges();

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

    /// The alert tone stored on this device.
    [[nodiscard]] static int storedRecommendType();
    /// What a failed save tells the member.
    [[nodiscard]] static QString saveFailedMessage(const QXError& error);

protected:
    void createModel() override;

private:
    using Setter = void (QXPrivateSettingViewController::*)(int);
    void showSheet(const QString& title, const QStringList& choices, Setter setter);
    void setFootPrint(int code);
    void setEncounter(int code);
    void setRecommend(int code);
    void saveFinished();
    void saveFailed(const QXError& error);

    QXSettingChoiceItemPtr m_itemFootPrint;
    QXSettingChoiceItemPtr m_itemEncounte;
    QXSettingChoiceItemPtr m_itemWarningTone;
    int m_footPrint = 0;
    int m_encounter = 0;
    int m_recommend = 0;
    QXSettingsRequestHandler* m_request = nullptr;
};
