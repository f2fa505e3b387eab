#pragma once

#include "shell/base/QXTableViewController.h"

#include <QPointer>
#include <QStringList>

class ProfileUpdateViewController;
class QXTableCheckmarkItem;
class TableCell;

// "选择标签": the session's tag choices (AppContext::defaultTags, in order) in the
// section "请选择标签", the form's tags checked. A tap checks a choice (it goes to the end
// of the working list) or unchecks it (its last entry leaves the list). Tags the form
// holds that are not among the choices stay in their places and are kept. "确认" stores
// the list joined with ",".
class TagsEditingViewController final : public QXTableViewController
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("选择标签");
    static inline const QString kSectionTitle = QStringLiteral("请选择标签");
    static constexpr int kRowHeight = 42;

    explicit TagsEditingViewController(
        ProfileUpdateViewController* form, QWidget* parent = nullptr);
    ~TagsEditingViewController() override;

    /// The working list, in order.
    [[nodiscard]] const QStringList& tagsArray() const { return m_tagsArray; }
    /// The choices, in order.
    [[nodiscard]] static QStringList defaultTags();

    [[nodiscard]] bool isContainsInCurrentTags(const QString& tag) const;
    [[nodiscard]] static bool isContainsInDefaultTags(const QString& tag);
    /// Appends `tag` at the end (an earlier entry of it goes first).
    void addTag(const QString& tag);
    /// Removes the last entry equal to `tag`.
    void removeTag(const QString& tag);
    /// The working list joined with ",".
    [[nodiscard]] QString formatTagsText() const;

    /// A row is about to show: the check mark follows its item.
    void willDisplayCell(TableCell* cell, const IndexPath& indexPath);
    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;
    void onDoneTapped();

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
    void viewDidLoad() override;

private:
    QPointer<ProfileUpdateViewController> m_form;
    QStringList m_tagsArray;
};
