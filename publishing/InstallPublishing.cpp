#include "publishing/InstallPublishing.h"

#include "publishing/compose/QXEmojiPaneController.h"
#include "publishing/compose/QXPhotoPaneController.h"
#include "publishing/compose/QXPostPaneRegistry.h"
#include "publishing/compose/QXSharePaneController.h"
#include "publishing/publish/InstallPublishScreens.h"

void installPublishing()
{
    QXPostPaneRegistry::registerPane(QXPostPaneEmoji,
        [](QXPostController* controller) { return new QXEmojiPaneController(controller); });
    QXPostPaneRegistry::registerPane(QXPostPanePhoto,
        [](QXPostController* controller) { return new QXPhotoPaneController(controller); });
    QXPostPaneRegistry::registerPane(QXPostPaneShare,
        [](QXPostController* controller) { return new QXSharePaneController(controller); });
    installPublishScreens();
}
