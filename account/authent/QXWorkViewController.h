#pragma once

#include "account/authent/WorkType.h"
#include "shell/base/QXViewController.h"

#include <QPointer>
#include <QStringList>

class PickerView;
class QXAuthentFinishViewController;
class QXRectedTextField;

// Picks the member's work type on a wheel that slides up from the bottom. The list is
// the bundle's "JobTypes.plist" (an array of names); a name's row is the number the
// server keeps. The wheel starts on the row of the name shown.
class QXWorkViewController final : public QXViewController
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("工作类型");
    static inline const QString kPlistName = QStringLiteral("JobTypes.plist");
    static constexpr int kSlideMs = 300;

    explicit QXWorkViewController(
        QXAuthentFinishViewController* delegate = nullptr, QWidget* parent = nullptr);
    ~QXWorkViewController() override;

    /// The bundle's work types in server order; empty when the list cannot be read.
    [[nodiscard]] static QStringList loadWorkTypes(const QString& path = bundlePlistPath());
    [[nodiscard]] static QString bundlePlistPath();

    /// The real-information screen: the field and the wheel start on its work type.
    void setDelegate(QXAuthentFinishViewController* delegate);

    [[nodiscard]] QXRectedTextField* workField() const { return m_workField; }
    [[nodiscard]] PickerView* workPickerView() const { return m_workPickerView; }
    [[nodiscard]] const QStringList& dataSource() const { return m_dataSource; }
    [[nodiscard]] const WorkType& work() const { return m_work; }

    void showPickerView();
    void dismissPickerView();
    void saveChanges();
    /// The wheel came to rest on `row`.
    void pickerDidSelectRow(int row);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] QRect pickerFrame(bool shown) const;
    void applyWork();

    QPointer<QXAuthentFinishViewController> m_delegate;
    QXRectedTextField* m_workField = nullptr;
    PickerView* m_workPickerView = nullptr;
    QStringList m_dataSource;
    WorkType m_work;
    bool m_pickerShown = false;
};
