#pragma once

#include "publishing/publish/QXPublishController.h"
#include "shell/menu/MenuViewController.h"

#include <QPointer>

// The compose screen opened from the menu's publish chooser: a mood (type 0), a photo
// (1) or an event (2). "完成" checks the text and the panes and publishes behind
// "正在发布..."; a mood or photo whose event switch is on goes out as an event. After a
// publish the menu opens and closes again on the news feed; after a failure the screen
// stays with its text and panes and an alert says why. Cancelling with text asks first;
// leaving opens the menu again. Only spaces and tabs are trimmed from its text, so a
// text of line breaks alone is published.
class MenuPostController final : public QXPublishController
{
    Q_OBJECT

public:
    MenuPostController(MenuViewController* controller, int type, QWidget* parent = nullptr);

    /// The side-menu container (not owned).
    [[nodiscard]] MenuViewController* controller() const { return m_controller; }

    void publish() override { publishMediumOrEvent(); }

    void requestHandlerDidFinishPublishRequest(
        QXPublishRequestHandler* handler, const QXEntityPtr& entity) override;

protected:
    void leave() override;

private:
    QPointer<MenuViewController> m_controller;
};
