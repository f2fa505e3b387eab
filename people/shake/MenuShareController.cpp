#include "people/shake/MenuShareController.h"

#include "core/navigation/AppMap.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Window.h"
#include "shell/style/QXBarButtonItem.h"

#include <QLabel>
#include <QPointer>

MenuShareController::MenuShareController(QWidget* parent)
    : ShareCardViewController(parent)
{ }

MenuShareController::~MenuShareController() = default;

void MenuShareController::viewDidLoad()
{
    ShareCardViewController::viewDidLoad();
    setRightBarItem(new QXBarButtonItem(QXBarButtonKindCancel, this, &MenuShareController::cancel));
}

void MenuShareController::didShare()
{
    cancel();
}

void MenuShareController::cancel()
{
    Navigator* navigator = AppMap::map()->navigator();
    // The screens close once control is back in the event loop; what flies out is a
    // picture of this one, on top of the window.
    QPointer<QLabel> picture;
    if (QWidget* top = window()) {
        picture = new QLabel(top);
        picture->setPixmap(grab());
        picture->setGeometry(QRect(mapTo(top, QPoint()), size()));
    }
    navigator->closeAllScreens();
    navigator->openUrl(QStringLiteral("qx://main"));
    if (!picture)
        return;
    picture->show();
    picture->raise();
    Animator::flyOut(picture, AnimationOptions::lasting(Animator::kFlyOutMs, [picture] {
        if (picture)
            picture->deleteLater();
    }));
}
