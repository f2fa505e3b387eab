#pragma once

#include "content/album/UserMediaListDataSource.h"
#include "core/server/QXMediaRequestHandler.h"
#include "shell/base/QXTableViewController.h"
#include "shell/list/QXListEditMode.h"

#include <QHash>
#include <QPointer>

// "发布的": the photos or feelings a user published, by day, the first tab of their
// switch screen. A row opens its medium; the own list's first row opens the composer.
//
// The own list, when it has media, can be edited from the switch screen's right
// button (the remove look; "确认" while editing). A deleted medium's row leaves at once,
// but its day's header and the edit button stay until the list is rebuilt; when the
// server refuses, the medium comes back and the failure is said. Leaving the edit mode
// reloads the list a moment later; a reload or leaving the screen ends it.
// The photo and feeling screens differ in the data source, the composer's type, the
// delete operation and its failure text (Kind).
class UserMediaCreatedViewController : public QXTableViewController, public QXMediaRequestDelegate
{
    Q_OBJECT

public:
    static constexpr int kReloadAfterEditingMs = QXListEditMode::kReloadAfterEditingMs;

    ~UserMediaCreatedViewController() override;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] UserMediaListDataSource* mediaDataSource() const;
    /// Created at the first deletion.
    [[nodiscard]] QXMediaRequestHandler* mediaDelegate() const { return m_mediaDelegate; }

    [[nodiscard]] bool isEditing() const { return m_editMode.isEditing(); }
    /// Enters or leaves the edit mode; leaving reloads the list kReloadAfterEditingMs later.
    void setEditing(bool editing);
    /// The edit button on the switch screen's bar (this screen's own bar when it stands
    /// alone): shown on the own list with media, else removed.
    void checkRemoveButtonAvailable();
    /// Reloads from page 1 and leaves the edit mode (without another reload).
    void reload() override;
    /// Deletes `medium` (the delete button of its row).
    void removeMedium(const QXMediaPtr& medium);

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

    void requestHandlerDidFinishMediaRequest(
        QXMediaRequestHandler* handler, qint64 objectId) override;
    void requestHandlerDidFailMediaRequest(
        QXMediaRequestHandler* handler, const QXError& error) override;

protected:
    /// What the photo and feeling screens differ in.
    struct Kind
    {
        int composeType = 0; ///< MediaComposeController's type
        QString deleteFailedText;
    };

    UserMediaCreatedViewController(qint64 userId, Kind kind, QWidget* parent);

    /// The list's data source, made once.
    [[nodiscard]] virtual UserMediaListDataSource* makeDataSource() const = 0;
    /// Sends the deletion of medium `mediaId`.
    virtual void sendRemoval(QXMediaRequestHandler* handler, qint64 mediaId) = 0;

    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
    void didShowModel(bool firstTime) override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    struct Removal
    {
        QXMediaPtr medium;
        int index = -1;
    };

    void showEditing(bool editing);
    void showRows();
    void openComposer();
    /// The screen whose bar carries the edit button.
    [[nodiscard]] Screen* barScreen();

    qint64 m_userId;
    Kind m_kind;
    QXListEditMode m_editMode;
    QPointer<QXMediaRequestHandler> m_mediaDelegate;
    QHash<qint64, Removal> m_removals;
};
