/*
 * Maps a list type to its placeholder. The type indexes a fixed table of 18 UTF-8 texts, each
 * paired with a flag telling whether the empty cell shows an arrow.
 */
#include "shell/list/QXEmptyListItem.h"

#include <array>

namespace {

struct Placeholder
{
    const char* text;
    bool arrow; // the member's own lists, whose text invites an action
};

constexpr std::array<Placeholder, 18> kPlaceholders { {
    { "快组织活动找朋友放松下吧", true },
    { "看来好友们都很忙", false },
    { "去这里看看系统推荐的美女帅哥", true },
    { "悲剧了...这个人没有好友", false },
    { "去这里上传你的照片", true },
    { "这里会显示你曾经评论过的照片", false },
    { "悲剧了...这个人没有上传照片", false },
    { "悲剧了...这个人没有评论过的照片", false },
    { "去这里发布你的心情", true },
    { "这里会显示你曾经评论过的心情", false },
    { "悲剧了...这个人没有发布心情", false },
    { "悲剧了...这个人没有评论过的心情", false },
    { "你没有最近访客", false },
    { "悲剧了...这个人没有最近访客", false },
    { "去这里找好友聊天吧", true },
    { "快去添加好友，才会看到好友新鲜事哦", false },
    { "还没有关于你的信息，快去跟咕友互动起来！", false },
    { "还没有人在你的黑名单里", false },
} };

} // namespace

QXEmptyListItem::QXEmptyListItem() = default;
QXEmptyListItem::~QXEmptyListItem() = default;

std::shared_ptr<QXEmptyListItem> QXEmptyListItem::itemWithType(QXEmptyListType type)
{
    auto item = std::make_shared<QXEmptyListItem>();
    // Types that are negative or 18 and above skip the table and yield an item with empty text and
    // no arrow.
    if (type >= 0 && type < int(kPlaceholders.size())) {
        item->m_text = QString::fromUtf8(kPlaceholders[size_t(type)].text);
        item->m_hasArrow = kPlaceholders[size_t(type)].arrow;
    }
    return item;
}
