#pragma once

#include "publishing/publish/QXPublishController.h"

// An event, pushed from the events pages for a member with a proven phone number. The
// event pane brings its time and place. After it went out the composer goes back to the
// screen below it (the event list), which reloads.
class ActivityComposeController final : public QXPublishController
{
    Q_OBJECT

public:
    explicit ActivityComposeController(QWidget* parent = nullptr);

    void publish() override;
    void requestHandlerDidFinishPublishRequest(
        QXPublishRequestHandler* handler, const QXEntityPtr& entity) override;
};
