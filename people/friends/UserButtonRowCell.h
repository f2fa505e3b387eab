#pragma once

#include "shell/list/QXBaseTableViewCell.h"

class Button;
class Label;
class QXMenuImageView;

// A user row with one button at its right: the base user row with the nickname on the
// avatar's middle, the tags above it, gender and city below it. Rows that add a user
// or lift a block derive from it and say what the button does.
//
//        85                              260  310
//   +----+-------------------------------+----+
//   |avtr| 标签:tag tag                   |    |
//   |    | nickname                      | btn|
//   |    | (g) city                      |    |
//   +----+-------------------------------+----+
class UserButtonRowCell : public QXBaseTableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 70;

    ~UserButtonRowCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    /// Fills the row from a user item; other items change nothing.
    void setObject(const TableItemPtr& object) override;

    [[nodiscard]] const QXUserPtr& user() const { return m_user; }
    [[nodiscard]] Label* nameLabel() const { return m_myName; }
    [[nodiscard]] Label* tagsLabel() const { return m_myTags; }
    [[nodiscard]] Label* cityLabel() const { return m_myCity; }
    [[nodiscard]] QXMenuImageView* genderView() const { return m_myGender; }

protected:
    /// `buttonName` names the button for a reader, before the nickname ("添加好友:").
    UserButtonRowCell(CellStyle style, QWidget* parent, int tagsWidth, QString buttonName);

    [[nodiscard]] Button* button() const { return m_button; }
    /// The button's tap, with a user shown.
    virtual void buttonTapped() = 0;

private:
    QXMenuImageView* m_myGender = nullptr;
    Label* m_myName = nullptr;
    Label* m_myTags = nullptr;
    Label* m_myCity = nullptr;
    Button* m_button = nullptr;
    QString m_buttonName;
    QXUserPtr m_user;
};
