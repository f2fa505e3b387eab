#pragma once

#include "publishing/publish/QXPublishController.h"

// A mood (type 0) or a photo (1), pushed from the member's own feelings or album list
// inside their switch screen. A medium takes the composer back to that switch screen,
// which shows its first tab reloaded; a mood or photo that went out as an event takes
// it to the profile under the switch screen, which opens the member's event list.
class MediaComposeController final : public QXPublishController
{
    Q_OBJECT

public:
    explicit MediaComposeController(int type, QWidget* parent = nullptr);

    void publish() override { publishMediumOrEvent(); }
    void requestHandlerDidFinishPublishRequest(
        QXPublishRequestHandler* handler, const QXEntityPtr& entity) override;
};
