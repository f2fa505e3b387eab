/*
 * Builds the share pane's two switch rows and keeps a share item whose flags follow them. Turning
 * a switch on sets the flag at once for a micro-blog the account already holds. For any other
 * micro-blog it starts a binding through the third-party manager, and the manager's finish or
 * failure callback later settles the switch, the flag and the share tab's marking.
 * postControllerWillLoadViewController must run before taps count, since it makes the item and the
 * manager.
 */
#include "publishing/compose/QXSharePaneController.h"

#include "core/app/AppAccount.h"
#include "core/binding/QXThirdpartManager.h"
#include "platform/kit/Switch.h"
#include "platform/net/NetError.h"
#include "publishing/compose/QXPostController.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/base/QXSectionDataSource.h"
#include "shell/base/QXTableControlItem.h"

QXSharePaneController::QXSharePaneController(QXPostController* controller, QWidget* parent)
    : QXTableViewController(parent)
{
    setTitle(QXPostTypes::tabStyle(QXPostPaneShare));
    setTableViewStyle(TableView::Style::Grouped);
    setPostController(controller);
}

QXSharePaneController::~QXSharePaneController() = default;

void QXSharePaneController::createModel()
{
    m_sinaSwitch = new Switch(this);
    // onSwitchTapped reads the type stored on each switch to tell which micro-blog it belongs to.
    m_sinaSwitch->setProperty("thirdPartType", int(QXThirdPartSina));
    m_tenrSwitch = new Switch(this);
    m_tenrSwitch->setProperty("thirdPartType", int(QXThirdPartTencent));
    for (Switch* control : { m_sinaSwitch, m_tenrSwitch }) {
        connect(
            control, &Control::valueChanged, this, [this, control] { onSwitchTapped(control); });
    }
    const QList<TableItemPtr> rows {
        QXTableControlItem::itemWithCaption(kSinaCaption, m_sinaSwitch),
        QXTableControlItem::itemWithCaption(kTencentCaption, m_tenrSwitch),
    };
    setDataSource(new QXSectionDataSource({ TableSection { kSectionTitle, rows } }, this));
}

void QXSharePaneController::viewDidLoad()
{
    QXTableViewController::viewDidLoad();
    // Two rows that fit the pane.
    tableView()->setScrollEnabled(false);
}

void QXSharePaneController::postControllerWillLoadViewController(
    QXPostController* controller, Screen* pane)
{
    m_item = std::make_shared<QXShareItem>();
    // Each load gets a fresh manager; the previous one is deleted first, so only one is alive at a
    // time.
    delete m_manager.data();
    m_manager = new QXThirdpartManager(this);
    m_manager->setBindDelegate(this);
    // The switches follow the new item.
    if (m_sinaSwitch) {
        m_sinaSwitch->setOn(false);
        m_tenrSwitch->setOn(false);
    }
}

Switch* QXSharePaneController::switchFor(int type) const
{
    if (type == QXThirdPartSina)
        return m_sinaSwitch;
    if (type == QXThirdPartTencent)
        return m_tenrSwitch;
    return nullptr;
}

void QXSharePaneController::markShareTab(int statusWhileBinding)
{
    QXPostController* controller = postController();
    if (!controller)
        return;
    // A non-negative status is shown as given. The default of -1 derives the marking from the
    // switches instead: for example, Sina on and Tencent off gives QXPostTabMark.
    if (statusWhileBinding >= 0) {
        controller->setStatus(statusWhileBinding, QXPostPaneShare);
        return;
    }
    const bool anyOn
        = (m_sinaSwitch && m_sinaSwitch->isOn()) || (m_tenrSwitch && m_tenrSwitch->isOn());
    controller->setStatus(anyOn ? QXPostTabMark : QXPostTabUnmark, QXPostPaneShare);
}

void QXSharePaneController::onSwitchTapped(Switch* control)
{
    if (!control || !m_item)
        return;
    const auto type = QXThirdPartType(control->property("thirdPartType").toInt());
    // Turning a switch off needs no binding; the flag drops and the tab is re-marked from the
    // switches.
    if (!control->isOn()) {
        markShareTab();
        m_item->setShare(false, type);
        return;
    }
    // A micro-blog the account already holds skips authorization and goes down the same path as a
    // finished binding.
    if (AppAccount::account().hasThirdparty(type)) {
        markShareTab(QXPostTabMark);
        bindDidFinish(std::make_shared<QXThirdPart>(type));
        return;
    }
    // While the binding is pending, the tab is only enabled, not marked; one of the bind callbacks
    // decides the rest.
    markShareTab(QXPostTabEnable);
    if (m_manager)
        m_manager->bind(type, this);
}

void QXSharePaneController::bindDidFinish(const QXThirdPartPtr& thirdpart)
{
    if (!thirdpart || !m_item)
        return;
    const QXThirdPartType type = thirdpart->type();
    m_item->setShare(true, type);
    if (Switch* control = switchFor(type))
        control->setOn(true);
    markShareTab();
}

void QXSharePaneController::bindDidFailWithError(const QXError& error, QXThirdPartType thirdpart)
{
    // A failed or cancelled binding turns the switch back off and clears the flag, so the item
    // never lists a micro-blog that is not bound.
    if (Switch* control = switchFor(thirdpart))
        control->setOn(false);
    if (m_item)
        m_item->setShare(false, thirdpart);
    markShareTab();
    // Leaving the authorization is the member's choice, not a failure to report.
    if (error.code() != NetErrorCode::kCancelled)
        QXAlertViewManager::sharedAlertViewManager()->showAlertView(kBindFailedMessage);
}
