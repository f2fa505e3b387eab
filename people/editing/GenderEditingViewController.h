#pragma once

#include "shell/base/QXTableViewController.h"

#include <QPointer>

class ProfileUpdateViewController;
class SegmentedControl;

// "修改性别": two segments, "帅哥" and "美女", over an empty grouped section "性别". The
// form's gender is selected ("美女" when it was never given); "确认" stores the selected
// one, and with none selected leaves the form's gender as it was.
class GenderEditingViewController final : public QXTableViewController
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("修改性别");
    // Where the segments lie: 10 from the left, the view's width less 20, 42 high,
    // under the section's title (at least 20 from the top).
    static constexpr int kLeft = 10;
    static constexpr int kTop = 20;
    static constexpr int kHeight = 42;

    explicit GenderEditingViewController(
        ProfileUpdateViewController* form, QWidget* parent = nullptr);
    ~GenderEditingViewController() override;

    [[nodiscard]] SegmentedControl* segmentedControl() const { return m_segmentedControl; }

    /// The segment of a gender (0 man, 1 woman; a gender not given is a woman's)...
    [[nodiscard]] static int segmentForGender(int gender);
    /// ...and back; a gender not given for no segment.
    [[nodiscard]] static int genderForSegment(int segment, int unchanged);

    void onDoneTapped();

protected:
    void createModel() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutSegments();

    QPointer<ProfileUpdateViewController> m_form;
    SegmentedControl* m_segmentedControl = nullptr;
};
