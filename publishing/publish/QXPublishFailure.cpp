/*
 * Maps a publish error to its alert's title and message. The checks run in order, so 304 wins over
 * any sub-code, and anything unmatched gets the generic failure.
 */
#include "publishing/publish/QXPublishFailure.h"

namespace {

constexpr int kMaintenance = 304;
constexpr int kRefused = 400;
constexpr int kBanned = 2024;

} // namespace

QXPublishFailure QXPublishFailure::forError(const QXError& error)
{
    if (error.code() == kMaintenance)
        return { QStringLiteral("注意！"), QStringLiteral("服务器正在维护，请稍后重试!") };
    if (error.code() == kRefused && error.subCode() == kBanned)
        return { QStringLiteral("发布失败"), QStringLiteral("该账户已被禁止使用") };
    return { QStringLiteral("发布失败"), QStringLiteral("服务器或网络异常,请稍侯重试") };
}
