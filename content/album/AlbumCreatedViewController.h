#pragma once

#include "content/album/UserMediaCreatedViewController.h"

// "发布的": the photos user `userId` published (see UserMediaCreatedViewController).
class AlbumCreatedViewController final : public UserMediaCreatedViewController
{
    Q_OBJECT

public:
    static inline const QString kDeleteFailedText = QStringLiteral("删除照片失败，请重试!");

    explicit AlbumCreatedViewController(qint64 userId, QWidget* parent = nullptr);
    ~AlbumCreatedViewController() override;

    /// Deletes photo `mediaId` on the server.
    void removePhoto(qint64 mediaId);

protected:
    [[nodiscard]] UserMediaListDataSource* makeDataSource() const override;
    void sendRemoval(QXMediaRequestHandler* handler, qint64 mediaId) override;
};
