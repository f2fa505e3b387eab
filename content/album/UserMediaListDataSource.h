#pragma once

#include "content/album/UserPagedListModel.h"
#include "core/model/QXMedia.h"
#include "shell/base/QXSectionDataSource.h"

#include <functional>

// The sections of a user's published photos or feelings: on the member's own list a
// first row that opens the composer ("发布照片"), then the media by day, an empty-list
// row when there are none, and "更多" while the server has more. Only the own list's
// media can be deleted: while editing each shows a delete button, whose tap goes to
// the screen with the row's medium. The photo and feeling lists differ in the row
// template and the texts (Texts).
class UserMediaListDataSource : public QXSectionDataSource
{
    Q_OBJECT

public:
    using Model = UserPagedListModel<QXMediaPtr>;

    /// The texts and placeholders a kind of list differs in.
    struct Texts
    {
        QString publishRow; ///< the own list's first row
        int emptyOwn = 0; ///< QXEmptyListItem type of the own empty list
        int emptyOther = 0; ///< ...and of another user's
    };

    static inline const QString kDeleteButtonName = QStringLiteral("mediaDeleteButton");
    static inline const QString kDeleteTitle = QStringLiteral("删除");

    ~UserMediaListDataSource() override;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    /// Whether the list is the signed-in member's own.
    [[nodiscard]] bool isOwner() const { return m_isOwner; }
    [[nodiscard]] const Texts& texts() const { return m_texts; }
    [[nodiscard]] Model* mediaModel() const { return m_model; }

    /// The row of one medium.
    [[nodiscard]] virtual TableItemPtr itemForMedium(const QXMediaPtr& medium) const = 0;
    /// The time a medium is listed under: when it was marked for a marked one, else when
    /// it was published.
    [[nodiscard]] static QDateTime listDateOf(const QXMediaPtr& medium);

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;
    void cellWillAppear(TableView* tableView, TableCell* cell, const IndexPath& indexPath) override;

    /// Only the own list's media rows.
    [[nodiscard]] bool canEditRowAtIndexPath(const IndexPath& indexPath) const;
    [[nodiscard]] bool isEditing() const { return m_editing; }
    void setEditing(bool editing) { m_editing = editing; }
    /// Takes the row of `medium` out of its day; the day keeps its header, without rows,
    /// until the next rebuild. false: no row shows it.
    bool removeRowOfMedium(const QXMediaPtr& medium);
    /// Who hears a delete button's tap, with the row's medium.
    void setOnDeleteMedium(std::function<void(const QXMediaPtr&)> onDelete)
    {
        m_onDeleteMedium = std::move(onDelete);
    }

protected:
    UserMediaListDataSource(qint64 userId, Model* model, Texts texts, QObject* parent);

private:
    qint64 m_userId;
    bool m_isOwner;
    Texts m_texts;
    Model* m_model;
    bool m_editing = false;
    std::function<void(const QXMediaPtr&)> m_onDeleteMedium;
};
