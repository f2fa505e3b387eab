#pragma once

#include "shell/base/QXTableViewController.h"

#include <QDate>
#include <QPointer>
#include <memory>

class DatePicker;
class ProfileUpdateViewController;
class TableTextItem;

// "修改生日": the section "生日" with one row showing the date ("yyyy-MM-dd"), and below it
// a date picker (year, month, day) from 1900-01-01 to today. It starts at the form's
// birthday, or without one at 1990-01-01 with the row reading "请选择生日"; each turn of
// the picker shows its date in the row. "确认" stores the picker's date, also when it
// was not turned.
class BirthdayEditingViewController final : public QXTableViewController
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("修改生日");
    static inline const QString kNoBirthdayText = QStringLiteral("请选择生日");
    static inline const QDate kEarliest { 1900, 1, 1 };
    static inline const QDate kDefaultBirthday { 1990, 1, 1 };
    // The picker's frame.
    static constexpr int kPickerTop = 200;
    static constexpr int kPickerHeight = 220;

    explicit BirthdayEditingViewController(
        ProfileUpdateViewController* form, QWidget* parent = nullptr);
    ~BirthdayEditingViewController() override;

    [[nodiscard]] DatePicker* datePicker() const { return m_datePicker; }
    /// What the row shows.
    [[nodiscard]] QString rowText() const;

    void onDoneTapped();

protected:
    void createModel() override;
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void dateChanged();

    QPointer<ProfileUpdateViewController> m_form;
    DatePicker* m_datePicker = nullptr;
    std::shared_ptr<TableTextItem> m_item;
};
