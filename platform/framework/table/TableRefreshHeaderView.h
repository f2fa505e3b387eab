#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>

class ActivityIndicator;
class Label;

// The pull-to-refresh header above a list's first row. Its content sits at its bottom
// edge, so it shows as the list is pulled down:
//
//   |                                   |
//   | ^ |   status ("下拉可以刷新...")      |  height - 48
//   | | |   last updated                 |  height - 30
//   +-----------------------------------+  content y 0 (first row)
//
// The arrow turns over once the pull passes the threshold; while loading a turning
// indicator stands in its place.
class TableRefreshHeaderView final : public QWidget
{
    Q_OBJECT

public:
    enum class Status { PullToReload, ReleaseToReload, Loading };
    /// The last-updated text for a date (invalid: never updated).
    using LastUpdatedText = std::function<QString(const QDateTime& date)>;

    static constexpr int kHeight = 480;

    explicit TableRefreshHeaderView(QWidget* parent = nullptr);
    ~TableRefreshHeaderView() override;

    [[nodiscard]] Status status() const { return m_status; }
    void setStatus(Status status);
    /// When the list last finished loading; invalid: never.
    [[nodiscard]] QDateTime updateDate() const { return m_updateDate; }
    void setUpdateDate(const QDateTime& date);

    [[nodiscard]] QString statusText() const;
    [[nodiscard]] QString lastUpdatedText() const;

    /// Replaces how the last-updated line reads, for every header (the app's own wording
    /// of relative times). Null restores the default.
    static void setLastUpdatedText(LastUpdatedText text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshTexts();

    Label* m_statusLabel;
    Label* m_lastUpdatedLabel;
    ActivityIndicator* m_indicator;
    Status m_status = Status::PullToReload;
    QDateTime m_updateDate;
};
