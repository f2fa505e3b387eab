#pragma once

#include "publishing/publish/QXPublishController.h"

// A post on another member's wall, pushed by that member's profile. After the post
// went out the composer goes back to the screen below it (the profile), which reloads.
class WallPostComposeController final : public QXPublishController
{
    Q_OBJECT

public:
    explicit WallPostComposeController(qint64 userId, QWidget* parent = nullptr);

    /// The wall's owner.
    [[nodiscard]] qint64 userId() const { return m_userId; }
    void setUserId(qint64 userId) { m_userId = userId; }

    void publish() override;
    void requestHandlerDidFinishPublishRequest(
        QXPublishRequestHandler* handler, const QXEntityPtr& entity) override;

private:
    qint64 m_userId;
};
