#pragma once

#include "shell/base/QXTableViewController.h"

#include <QPointer>

class QXEventLocationPicker;
class QXPlacesSearchDataSource;

// The search results over the picker's list: the places matching the typed text and
// the text itself last, which scrolls above the keyboard. A place row is handed to the
// picker; a drag over the list puts the keyboard down.
class QXPlacesSearchController final : public QXTableViewController
{
    Q_OBJECT

public:
    explicit QXPlacesSearchController(QXEventLocationPicker* picker, QWidget* parent = nullptr);
    ~QXPlacesSearchController() override;

    [[nodiscard]] QXEventLocationPicker* viewController() const { return m_viewController; }
    [[nodiscard]] QXPlacesSearchDataSource* searchDataSource() const { return m_source; }

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;

private:
    QPointer<QXEventLocationPicker> m_viewController;
    QPointer<QXPlacesSearchDataSource> m_source;
};
