#pragma once

#include "content/eventlists/QXMainActivity.h"
#include "platform/framework/table/TableCell.h"

#include <QList>

class Label;
class QXMenuImageView;

// One summary of the events main page: the kind's picture and up to three events, each
// its start day (the nearby kind: its distance) beside its text. A slot without an
// event says the kind has nothing planned; a kind without any event says so in two
// lines instead.
class MainActivityCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 124;
    static constexpr int kSlots = 3;

    explicit MainActivityCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~MainActivityCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    /// "bg_2001.png" for the own kind, "bg_2002.png" for friends', "bg_2003.png" else.
    [[nodiscard]] static QString kindImage(QXActivityListType type);
    /// The text of a slot without an event.
    [[nodiscard]] static QString emptySlotText(QXActivityListType type);
    /// The two lines of a kind without any event.
    [[nodiscard]] static std::pair<QString, QString> noActivityTexts(QXActivityListType type);
    /// What an event's slot shows left of its text: "MM月dd日", or the distance.
    [[nodiscard]] static QString itemText(QXActivityListType type, const QXActivity& activity);

    void setObject(const TableItemPtr& object) override;

    [[nodiscard]] QXMenuImageView* activityKind() const { return m_activityKind; }
    [[nodiscard]] QWidget* rowLine() const { return m_rowLine; }
    [[nodiscard]] const QList<Label*>& activityItems() const { return m_activityItems; }
    [[nodiscard]] const QList<Label*>& descriptions() const { return m_descriptions; }
    [[nodiscard]] Label* noActivity() const { return m_noActivity; }
    [[nodiscard]] Label* subNoActivity() const { return m_subNoActivity; }

private:
    void showSummary(const QXMainActivity& summary);

    QXMenuImageView* m_activityKind = nullptr;
    QWidget* m_rowLine = nullptr;
    QList<Label*> m_activityItems;
    QList<Label*> m_descriptions;
    Label* m_noActivity = nullptr;
    Label* m_subNoActivity = nullptr;
};
