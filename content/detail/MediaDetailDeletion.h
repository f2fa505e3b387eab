#pragma once

#include "core/model/QXMedia.h"
#include "core/server/QXMediaRequestHandler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class Screen;

// The owner's deletion of the medium a detail screen shows: asks first ("确认" /
// "确定要删除吗？"), then sends the removal of the medium's kind with "正在删除..." up.
// Once deleted, the screen below reloads and the screen is popped; a failure is said in
// place of the indicator and the screen stays. One deletion at a time. A child of its
// screen; its request handler is its own, and the indicator is the screen's.
class MediaDetailDeletion final : public QObject, public QXMediaRequestDelegate
{
    Q_OBJECT

public:
    /// The medium as the screen holds it now (null before it is loaded).
    using MediumSource = std::function<QXMediaPtr()>;

    static inline const QString kConfirmTitle = QStringLiteral("确认");
    static inline const QString kConfirmMessage = QStringLiteral("确定要删除吗？");
    static inline const QString kDeletingMessage = QStringLiteral("正在删除...");

    /// `mediaType` is the route's kind (QXMediumType, -1 none): a screen without one
    /// deletes by the kind of the medium it shows.
    MediaDetailDeletion(Screen* screen, qint64 mediaId, int mediaType, MediumSource medium);
    ~MediaDetailDeletion() override;

    /// Asks the member; "删除" deletes.
    void askToDelete();
    [[nodiscard]] bool isDeleting() const { return m_deleting; }

    /// The failure alert's message.
    [[nodiscard]] static QString failureMessage(const QXError& error);

    // QXMediaRequestDelegate
    void requestHandlerDidFinishMediaRequest(QXMediaRequestHandler* handler, qint64) override;
    void requestHandlerDidFailMediaRequest(
        QXMediaRequestHandler* handler, const QXError& error) override;

private:
    void deleteConfirmed();
    void reloadScreenBelow();

    QPointer<Screen> m_screen;
    qint64 m_mediaId;
    int m_mediaType;
    MediumSource m_medium;
    QXMediaRequestHandler* m_handler = nullptr;
    bool m_deleting = false;
};
