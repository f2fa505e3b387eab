#pragma once

#include "platform/framework/table/TableViewDelegate.h"

#include <QString>

// The table delegate of the account forms: the rows of section 0 are followed by one
// footer view (the form's buttons or its terms line), made at the first request by
// createFooterView() and handed out again after that, kept under `key`. The table
// draws no section footers, so the footer is shown as the header of section 1 when a
// section follows, else as the table's footer view.
class FormFooterDelegate : public TableViewDelegate
{
    Q_OBJECT

public:
    struct Footer
    {
        QString key;
        qreal height = 0;
        bool sectionFollows = false;
    };

    FormFooterDelegate(TableScreen* controller, Footer footer);
    ~FormFooterDelegate() override;

    /// The footer of `section`: the form's view for section 0, else null.
    [[nodiscard]] QWidget* viewForFooterInSection(TableView* tableView, int section);
    [[nodiscard]] qreal heightForFooterInSection(int section) const;

    [[nodiscard]] QWidget* viewForHeaderInSection(TableView* tableView, int section) override;
    [[nodiscard]] qreal heightForHeaderInSection(TableView* tableView, int section) override;
    void attachToTableView(TableView* tableView) override;

protected:
    /// Makes the footer view of section 0; null when the screen is gone.
    [[nodiscard]] virtual QWidget* createFooterView(QWidget* parent) = 0;

private:
    Footer m_footer;
};
