/*
 * Gathers the table framework's fixed user-facing strings as static functions, each returning a
 * QString built from a literal.
 */
#pragma once

#include <QString>

// The framework's own texts, in the app's language, kept in one place.
class TableTexts final
{
public:
    // The deleted constructor leaves the class only as a holder for static calls.
    TableTexts() = delete;

    [[nodiscard]] static QString loading() { return QStringLiteral("正在加载..."); }
    [[nodiscard]] static QString updating() { return QStringLiteral("正在更新..."); }
    [[nodiscard]] static QString noConnection() { return QStringLiteral("无网络连接"); }
    [[nodiscard]] static QString connectionError() { return QStringLiteral("连接错误"); }
    [[nodiscard]] static QString errorSubtitle() { return QStringLiteral("抱歉，出错了。"); }
    [[nodiscard]] static QString reload() { return QStringLiteral("重新加载"); }
    [[nodiscard]] static QString tapToRetry() { return QStringLiteral("点击重试"); }
    [[nodiscard]] static QString more() { return QStringLiteral("更多"); }

    // Pull-to-refresh header.
    [[nodiscard]] static QString pullToRefresh() { return QStringLiteral("下拉可以刷新..."); }
    [[nodiscard]] static QString releaseToRefresh() { return QStringLiteral("松开即可刷新..."); }
    [[nodiscard]] static QString refreshing() { return QStringLiteral("正在刷新..."); }
    [[nodiscard]] static QString lastUpdatedPrefix() { return QStringLiteral("最近更新："); }
    // neverUpdated already begins with the lastUpdatedPrefix text, so it is shown whole rather
    // than after the prefix.
    [[nodiscard]] static QString neverUpdated() { return QStringLiteral("最近更新：从未更新"); }
};
