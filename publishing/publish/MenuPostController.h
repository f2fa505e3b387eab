#pragma once

#include "publishing/compose/QXPostController.h"
#include "publishing/publish/QXPublishRequestHandler.h"
#include "shell/menu/MenuViewController.h"

#include <QPointer>

// The compose screen opened from the menu's publish chooser: a mood (type 0), a photo
// (1) or an event (2). "完成" checks the text and the panes and publishes behind
// "正在发布..."; a mood or photo whose event switch is on goes out as an event. After a
// publish the menu opens and closes again on the news feed; after a failure the screen
// stays with its text and panes and an alert says why. Cancelling with text asks first.
class MenuPostController final : public QXPostController, public QXPublishRequestDelegate
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("发布");
    static inline const QString kPublishingMessage = QStringLiteral("正在发布...");

    MenuPostController(MenuViewController* controller, int type, QWidget* parent = nullptr);
    ~MenuPostController() override;

    /// The side-menu container (not owned).
    [[nodiscard]] MenuViewController* controller() const { return m_controller; }
    [[nodiscard]] QXPublishRequestHandler* requestHandler() const { return m_requestHandler; }

    /// The "完成" button.
    void publish();
    /// The cancel button.
    void cancel();

    void requestHandlerDidFinishPublishRequest(
        QXPublishRequestHandler* handler, const QXEntityPtr& entity) override;
    void requestHandlerDidFailPublishRequest(
        QXPublishRequestHandler* handler, const QXError& error) override;

protected:
    void viewDidLoad() override;

private:
    void startPublishing();
    void leave();

    QPointer<MenuViewController> m_controller;
    QXPublishRequestHandler* m_requestHandler = nullptr;
};
