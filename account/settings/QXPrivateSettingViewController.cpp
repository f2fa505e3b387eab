/*
 * Edits three privacy choices (footprint sharing, encounter and notification tone), each shown as
 * a row that opens an action sheet. Footprint and encounter come from the account's settings and
 * go to the server; the tone lives in user defaults under kRecommendTypeKey. Picking a choice only
 * updates the screen's copy and the row's text. Save stores the tone locally, then either pops at
 * once when the two server values are unchanged, or sends all three values and pops on success.
 */
#include "account/settings/QXPrivateSettingViewController.h"

#include "account/settings/QXSettingChoiceCell.h"
#include "account/settings/QXSettingsRequestHandler.h"
#include "core/app/AppAccount.h"
#include "core/model/QXSetting.h"
#include "platform/kit/ActionSheet.h"
#include "platform/kit/NavigationStack.h"
#include "platform/store/UserDefaults.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/base/QXListDataSource.h"
#include "shell/style/QXBarButtonItem.h"

namespace {

// An error code equal to this value selects the maintenance message in saveFailedMessage.
constexpr int kHttpMaintenance = 304;

// The three rows with the cell that shows a caption and its choice.
class PrivateSettingDataSource final : public QXListDataSource
{
public:
    using QXListDataSource::QXListDataSource;

    TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override
    {
        if (dynamic_cast<const QXSettingChoiceItem*>(object.get()))
            return TableCellClass::of<QXSettingChoiceCell>();
        return QXListDataSource::cellClassForObject(tableView, object);
    }
};

// When the account has no settings, a fresh default QXSetting is returned, so callers can read
// from it without checking for null.
QXSettingPtr accountSettings()
{
    const QXSettingPtr& settings = AppAccount::account().settings();
    return settings ? settings : std::make_shared<QXSetting>();
}

} // namespace

QXPrivateSettingViewController::QXPrivateSettingViewController(QWidget* parent)
    : QXTableViewController(parent)
    , m_request(new QXSettingsRequestHandler(this))
{
    setTitle(QStringLiteral("个人设置"));
    setTableViewStyle(TableView::Style::Grouped);
    setVariableHeightRows(true);
    setRightBarItem(new QXBarButtonItem(
        QXBarButtonKindSave, this, &QXPrivateSettingViewController::saveChanges));

    const QXSettingPtr settings = accountSettings();
    m_footPrint = settings->footprint();
    m_encounter = settings->encounter();
    // The tone comes from user defaults, not from the account's settings.
    m_recommend = storedRecommendType();
    m_itemFootPrint = QXSettingChoiceItem::itemWithCaption(
        QStringLiteral("分享足迹"), QXSetting::getFootPrintString(m_footPrint));
    m_itemEncounte = QXSettingChoiceItem::itemWithCaption(
        QStringLiteral("邂逅"), QXSetting::getEncounterString(m_encounter));
    m_itemWarningTone = QXSettingChoiceItem::itemWithCaption(
        QStringLiteral("提示音"), QXSetting::getRecommendString(m_recommend));
}

QXPrivateSettingViewController::~QXPrivateSettingViewController() = default;

int QXPrivateSettingViewController::storedRecommendType()
{
    // An unset key reads as QXRecommendSound.
    return int(UserDefaults::standard().integerValue(kRecommendTypeKey, QXRecommendSound));
}

QString QXPrivateSettingViewController::saveFailedMessage(const QXError& error)
{
    return error.code() == kHttpMaintenance ? QStringLiteral("服务器正在维护，请稍后重试!")
                                            : QStringLiteral("服务器或网络异常,请稍侯重试");
}

void QXPrivateSettingViewController::createModel()
{
    setDataSource(new PrivateSettingDataSource(
        QList<TableItemPtr> { m_itemFootPrint, m_itemEncounte, m_itemWarningTone }, this));
}

void QXPrivateSettingViewController::didSelectObject(
    const TableItemPtr& object, const IndexPath& indexPath)
{
    QXTableViewController::didSelectObject(object, indexPath);
    // Rows are told apart by item identity, using the same pointers that createModel listed.
    if (object == m_itemFootPrint)
        onFoorPrint();
    else if (object == m_itemEncounte)
        onEncounte();
    else if (object == m_itemWarningTone)
        onWarningTone();
}

void QXPrivateSettingViewController::onFoorPrint()
{
    // The sheet's order fixes the codes: the first choice passes 0 to setFootPrint, the second 1,
    // the third 2.
    showSheet(kFootPrintSheetTitle,
        { QXSetting::getFootPrintString(QXFootprintEveryone),
            QXSetting::getFootPrintString(QXFootprintFriendsOnly),
            QXSetting::getFootPrintString(QXFootprintNobody) },
        &QXPrivateSettingViewController::setFootPrint);
}

void QXPrivateSettingViewController::onEncounte()
{
    showSheet(kEncounterSheetTitle,
        { QXSetting::getEncounterString(0), QXSetting::getEncounterString(1) },
        &QXPrivateSettingViewController::setEncounter);
}

void QXPrivateSettingViewController::onWarningTone()
{
    showSheet(kWarningToneSheetTitle,
        { QXSetting::getRecommendString(QXRecommendSound),
            QXSetting::getRecommendString(QXRecommendVibrate),
            QXSetting::getRecommendString(QXRecommendSilent) },
        &QXPrivateSettingViewController::setRecommend);
}

void QXPrivateSettingViewController::showSheet(
    const QString& title, const QStringList& choices, Setter setter)
{
    // Each choice sets its own code, the code being its place in the list.
    QList<ChoiceOverlay::Action> actions;
    for (int code = 0; code < choices.size(); ++code)
        actions.append({ choices.at(code), [this, setter, code] { (this->*setter)(code); } });
    // Cancel closes the sheet without calling any setter.
    auto* sheet = new ActionSheet(this, title, actions, QStringLiteral("取消"));
    sheet->showInView(this);
}

void QXPrivateSettingViewController::setFootPrint(int code)
{
    m_footPrint = code;
    // The row's text is replaced and the table reloaded so the new choice shows at once.
    m_itemFootPrint->setText(QXSetting::getFootPrintString(code));
    tableView()->reloadData();
}

void QXPrivateSettingViewController::setEncounter(int code)
{
    m_encounter = code;
    m_itemEncounte->setText(QXSetting::getEncounterString(code));
    tableView()->reloadData();
}

void QXPrivateSettingViewController::setRecommend(int code)
{
    m_recommend = code;
    m_itemWarningTone->setText(QXSetting::getRecommendString(code));
    tableView()->reloadData();
}

void QXPrivateSettingViewController::saveChanges()
{
    // While a save is already on its way, further taps do nothing.
    if (m_request->isBusy())
        return;
    // The tone is written before any server call, so it stays saved even if the request below
    // fails.
    if (m_recommend != storedRecommendType())
        UserDefaults::standard().setValue(kRecommendTypeKey, m_recommend);
    const QXSettingPtr settings = accountSettings();
    // The values are compared against the account's current settings. With both unchanged no
    // request is made, even when the tone has changed.
    if (m_footPrint == settings->footprint() && m_encounter == settings->encounter()) {
        if (NavigationStack* stack = navigationStack())
            stack->pop(true);
        return;
    }
    // The tone goes to the server too, although only footprint and encounter decide whether a
    // request is sent.
    m_request->updatePrivacy(
        m_footPrint, m_encounter, m_recommend, [this](const QJsonValue&) { saveFinished(); },
        [this](const QXError& error) { saveFailed(error); });
}

void QXPrivateSettingViewController::saveFinished()
{
    // The handler has given the account the values sent.
    if (NavigationStack* stack = navigationStack())
        stack->pop(true);
}

void QXPrivateSettingViewController::saveFailed(const QXError& error)
{
    // The failure title stays fixed, while the message depends on the error code: maintenance or
    // generic.
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        kSaveFailedTitle, saveFailedMessage(error), this);
}
