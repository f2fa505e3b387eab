#pragma once

#include "content/album/UserMediaCreatedViewController.h"

// "发布的": the feelings user `userId` published (see UserMediaCreatedViewController).
class FeelingsCreatedViewController final : public UserMediaCreatedViewController
{
    Q_OBJECT

public:
    static inline const QString kDeleteFailedText = QStringLiteral("删除心情失败，请重试!");

    explicit FeelingsCreatedViewController(qint64 userId, QWidget* parent = nullptr);
    ~FeelingsCreatedViewController() override;

    /// Deletes feeling `mediaId` on the server.
    void removeFeeling(qint64 mediaId);

protected:
    [[nodiscard]] UserMediaListDataSource* makeDataSource() const override;
    void sendRemoval(QXMediaRequestHandler* handler, qint64 mediaId) override;
};
