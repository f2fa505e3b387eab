/*
 * Narrows the photo detail screen for a guest. The three member actions all raise the same sign-in
 * prompt, and selecting a row whose object is a user does nothing instead of opening that user.
 */
#include "content/detail/WelcomeDetailViewController.h"

#include "account/onboarding/prompt/QXSignInAlertView.h"
#include "core/model/QXUser.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/NavigationStack.h"

WelcomeDetailViewController::WelcomeDetailViewController(qint64 mediaId, QWidget* parent)
    : MediaDetailViewController(mediaId, Photo, parent)
{
    setTitle(QStringLiteral("详情"));
}

WelcomeDetailViewController::~WelcomeDetailViewController() = default;

std::unique_ptr<WelcomeDetailViewController> WelcomeDetailViewController::initWithMediaId(
    qint64 mediaId)
{
    return std::make_unique<WelcomeDetailViewController>(mediaId);
}

void WelcomeDetailViewController::viewWillAppear(bool animated)
{
    // The base runs first, so the bar ends up shown whatever the base did with it.
    MediaDetailViewController::viewWillAppear(animated);
    // The wall hides the bar; its photo needs the way back.
    if (NavigationStack* stack = navigationStack())
        stack->setNavigationBarHidden(false);
}

void WelcomeDetailViewController::shareMedia()
{
    showSignInAlert();
}

void WelcomeDetailViewController::commentMedia()
{
    showSignInAlert();
}

void WelcomeDetailViewController::reportMedia()
{
    showSignInAlert();
}

void WelcomeDetailViewController::showSignInAlert()
{
    // A 320 x 480 prompt that stands on its own and is not a child of this screen.
    auto* prompt = new QXSignInAlertView(QRect(0, 0, 320, 480));
    prompt->show();
}

void WelcomeDetailViewController::didSelectObject(
    const TableItemPtr& object, const IndexPath& indexPath)
{
    // User rows, such as the creator's, stop here; every other row goes to the base handler.
    if (TableObjectItem<QXUser>::objectOf(object))
        return;
    MediaDetailViewController::didSelectObject(object, indexPath);
}
