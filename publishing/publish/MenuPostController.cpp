#include "publishing/publish/MenuPostController.h"

#include "platform/kit/NavigationStack.h"
#include "publishing/compose/QXPhotoItem.h"
#include "publishing/publish/MenuPostScreens.h"
#include "publishing/publish/QXPublishFailure.h"
#include "publishing/publish/QXPublishItems.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/menu/MenuViewController.h"
#include "shell/style/QXBarButtonItem.h"
#include "platform/framework/table/TableScreen.h"
#include "shell/tabs/QXTabBarController.h"

namespace {

constexpr int kEventMaxCharacters = 300;

// Spaces and tabs only: a cancel with nothing but those leaves without asking.
bool isBlank(const QString& text)
{
    for (QChar c : text) {
        if (c != u' ' && c != u'\t')
            return false;
    }
    return true;
}

} // namespace

Screen* createMenuPostScreen(MenuViewController* controller, int type)
{
    return new MenuPostController(controller, type);
}

MenuPostController::MenuPostController(MenuViewController* controller, int type, QWidget* parent)
    : QXPostController(parent)
    , m_controller(controller)
{
    setType(type);
    setTitle(kTitle);
    setLeftBarItem(new QXBarButtonItem(QXBarButtonKindBack, this, &MenuPostController::cancel));
    setRightBarItem(new QXBarButtonItem(QXBarButtonKindDone, this, &MenuPostController::publish));
}

MenuPostController::~MenuPostController()
{
    // Its loading indicator goes with the screen.
    QXAlertViewManager::sharedAlertViewManager()->cancel(this);
}

void MenuPostController::viewDidLoad()
{
    QXPostController::viewDidLoad();
    m_requestHandler = new QXPublishRequestHandler(this, this);
    setMaxCharacters(type() == QXPostTypeEvent ? kEventMaxCharacters : kDefaultMaxCharacters);
}

void MenuPostController::publish()
{
    if (!m_requestHandler || m_requestHandler->hasRequestsInFlight())
        return;
    // A text of line breaks alone is no text either.
    const bool photoType = type() == QXPostTypePhoto;
    const std::optional<QString> text = validatedText(photoType);
    if (!text)
        return;
    const auto photo = QXPublishItems::photo(objectForPane(QXPostPanePhoto));
    const auto place = QXPublishItems::place(objectForPane(QXPostPanePlace));
    const auto share = QXPublishItems::share(objectForPane(QXPostPaneShare));
    const auto event = QXPublishItems::event(objectForPane(QXPostPaneEvent));
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    if (type() == QXPostTypeEvent) {
        if (!event) {
            alerts->showAlertView(QStringLiteral("发布活动条件不足"));
            return;
        }
        startPublishing();
        m_requestHandler->publishEvent(*text, photo, event, share);
    } else if (photoType && event) {
        if (text->isEmpty()) {
            alerts->showAlertView(QStringLiteral("请添加活动描述"));
            return;
        }
        startPublishing();
        m_requestHandler->publishEvent(*text, photo, event, share);
    } else if (photoType) {
        if (!photo) {
            alerts->showAlertView(QStringLiteral("请选择照片"));
            return;
        }
        startPublishing();
        m_requestHandler->publishPhoto(*text, photo, place, share);
    } else {
        startPublishing();
        if (event)
            m_requestHandler->publishEvent(*text, photo, event, share);
        else
            m_requestHandler->publishMood(*text, place, share);
    }
}

void MenuPostController::startPublishing()
{
    lowerKeyboard();
    QXAlertViewManager::sharedAlertViewManager()->showLoadingView(kPublishingMessage, this);
}

void MenuPostController::cancel()
{
    if (isBlank(text())) {
        leave();
        return;
    }
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    alerts->createAlertViewWithTitle(
        QStringLiteral("确认"), QStringLiteral("是否确定放弃发布?"), QStringLiteral("确定"),
        QStringLiteral("取消"),
        [self = QPointer<MenuPostController>(this)](bool confirmed) {
            if (confirmed && self)
                self->leave();
        },
        this);
    alerts->show();
}

void MenuPostController::leave()
{
    MenuViewController* container = m_controller;
    if (NavigationStack* stack = navigationStack())
        stack->pop(true);
    if (container)
        container->openLeftView(true);
}

void MenuPostController::requestHandlerDidFinishPublishRequest(
    QXPublishRequestHandler*, const QXEntityPtr&)
{
    QXAlertViewManager::sharedAlertViewManager()->dismiss(this);
    QPointer<MenuViewController> container = m_controller;
    if (!container) {
        if (NavigationStack* stack = navigationStack())
            stack->pop(true);
        return;
    }
    // The menu opens and closes again on the news feed, which shows its newest page.
    container->openLeftView(true, [container] {
        if (!container)
            return;
        container->closeLeftViewBouncing(
            [container] {
                if (!container)
                    return;
                container->setSelectedIndex(MenuViewController::kFeedIndex, true);
                NavigationStack* stack = container->centerController();
                auto* tabs
                    = stack ? qobject_cast<QXTabBarController*>(stack->topScreen()) : nullptr;
                if (tabs) {
                    tabs->setSelectedIndex(0);
                    if (auto* list = qobject_cast<TableScreen*>(tabs->selectedViewController()))
                        list->reload();
                }
            },
            true);
    });
}

void MenuPostController::requestHandlerDidFailPublishRequest(
    QXPublishRequestHandler*, const QXError& error)
{
    const QXPublishFailure failure = QXPublishFailure::forError(error);
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        failure.title, failure.message, this);
}
