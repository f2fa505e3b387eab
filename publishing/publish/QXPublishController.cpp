/*
 * Runs the shared publish flow of the compose screens. The constructor wires the back and done
 * buttons, and viewDidLoad creates the one request handler. A subclass's publish() usually calls
 * publishMediumOrEvent, which reads the panes through QXPublishItems, picks mood, photo or event,
 * covers the screen and sends. The handler answers through the delegate methods: a failure here
 * becomes a titled alert keyed to this screen, while success is left to subclasses. The alerts and
 * indicators are keyed to this screen, so the destructor cancels them.
 */
#include "publishing/publish/QXPublishController.h"

#include "core/model/QXUtilities.h"
#include "platform/kit/NavigationStack.h"
#include "publishing/publish/QXPublishFailure.h"
#include "publishing/publish/QXPublishItems.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/style/QXBarButtonItem.h"

QXPublishController::QXPublishController(int type, int maxCharacters, QWidget* parent)
    : QXPostController(parent)
{
    setType(type);
    setMaxCharacters(maxCharacters);
    setTitle(kTitle);
    setLeftBarItem(new QXBarButtonItem(QXBarButtonKindBack, this, &QXPublishController::cancel));
    setRightBarItem(new QXBarButtonItem(QXBarButtonKindDone, this, [this] { publish(); }));
}

QXPublishController::~QXPublishController()
{
    // Its loading indicator and questions go with the screen.
    QXAlertViewManager::sharedAlertViewManager()->cancel(this);
}

void QXPublishController::viewDidLoad()
{
    QXPostController::viewDidLoad();
    // The handler is created here, not in the constructor, so isReady() stays false until the view
    // has loaded; the screen is both its delegate and its parent.
    m_requestHandler = new QXPublishRequestHandler(this, this);
}

bool QXPublishController::isReady() const
{
    // One publish at a time: a second tap on "完成" while a request runs does nothing.
    return m_requestHandler && !m_requestHandler->hasRequestsInFlight();
}

void QXPublishController::refuse(const QString& message)
{
    QXAlertViewManager::sharedAlertViewManager()->showAlertView(message);
}

void QXPublishController::startPublishing()
{
    lowerKeyboard();
    QXAlertViewManager::sharedAlertViewManager()->showLoadingView(kPublishingMessage, this);
}

void QXPublishController::endPublishing()
{
    QXAlertViewManager::sharedAlertViewManager()->dismiss(this);
}

void QXPublishController::publishMediumOrEvent()
{
    if (!isReady())
        return;
    const bool photoType = type() == QXPostTypePhoto;
    // validatedText is told whether this is a photo; a nullopt means it refused the text, so
    // nothing more happens.
    const std::optional<QString> text = validatedText(photoType);
    if (!text)
        return;
    const auto photo = QXPublishItems::photo(objectForPane(QXPostPanePhoto));
    const auto place = QXPublishItems::place(objectForPane(QXPostPanePlace));
    const auto share = QXPublishItems::share(objectForPane(QXPostPaneShare));
    const auto event = QXPublishItems::event(objectForPane(QXPostPaneEvent));
    // Branch order decides the checks. An event screen needs the event pane. A photo with an event
    // needs text but no photo. A plain photo needs a photo. Any other type with an event goes out
    // as an event without a check. Example: a photo screen with the event switch on, text "hi" and
    // no photo takes the second branch and publishes an event with no medium part.
    if (type() == QXPostTypeEvent) {
        if (!event)
            return refuse(kNoEventMessage);
        startPublishing();
        m_requestHandler->publishEvent(*text, photo, event, share);
    } else if (photoType && event) {
        if (text->isEmpty())
            return refuse(kNoEventTextMessage);
        startPublishing();
        m_requestHandler->publishEvent(*text, photo, event, share);
    } else if (photoType) {
        if (!photo)
            return refuse(kNoPhotoMessage);
        startPublishing();
        m_requestHandler->publishPhoto(*text, photo, place, share);
    } else {
        startPublishing();
        // startPublishing runs before the send, so the loading view is up before any answer can
        // dismiss it.
        if (event)
            m_requestHandler->publishEvent(*text, photo, event, share);
        else
            m_requestHandler->publishMood(*text, place, share);
    }
}

void QXPublishController::cancel()
{
    // Only blanks typed: nothing to lose.
    if (QXUtilities::trimSpacesAndTabs(text()).isEmpty()) {
        leave();
        return;
    }
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    alerts->createAlertViewWithTitle(
        QStringLiteral("确认"), QStringLiteral("是否确定放弃发布?"), QStringLiteral("确定"),
        QStringLiteral("取消"),
        [self = QPointer<QXPublishController>(this)](bool confirmed) {
            // The QPointer guards against the screen being gone by the time the confirmation is
            // answered.
            if (confirmed && self)
                self->leave();
        },
        this);
    alerts->show();
}

void QXPublishController::leave()
{
    // A screen on no navigation stack stays where it is.
    if (NavigationStack* stack = navigationStack())
        stack->pop(true);
}

void QXPublishController::requestHandlerDidFailPublishRequest(
    QXPublishRequestHandler*, const QXError& error)
{
    // The failure's title and message go to the alert manager keyed to this screen, as the loading
    // view was; the text and panes are untouched, so the member can try again.
    const QXPublishFailure failure = QXPublishFailure::forError(error);
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        failure.title, failure.message, this);
}
