/*
 * Holds the fixed tables the seeder builds the demo world from: nicknames, signatures, tags,
 * places with coordinates, photo captions paired with a scene, moods, comments, wall posts, events
 * and banners. Each table has a count taken from std::size, so adding or removing an entry needs
 * no other edit. The seeder reads these tables by position, so order carries meaning. User i takes
 * nickname i. The first half of kPlaces is Beijing and the second half Shanghai. Event and
 * wall-post entries hold indexes into other tables or offsets from the first seeded user id.
 */
#include "tools/demoserver/DemoSeedData.h"

#include <iterator>

namespace DemoSeedData {

// The two members named in the README come first.
const char* const kNicknames[] = {
    "林小满",
    "陈一舟",
    "晴天小鱼",
    "山间清风",
    "木子李",
    "阿布的猫",
    "半糖主义",
    "夏末微凉",
    "南巷旧人",
    "橘子汽水",
    "北漂的小周",
    "安静的石头",
    "一只胖喵",
    "陈小厨",
    "雨后彩虹",
    "追风少年",
    "糯米团子",
    "林间鹿",
    "慢慢走",
    "星河入梦",
    "东城老王",
    "柠檬不萌",
    "听雨轩",
    "小熊软糖",
    "跑步的蜗牛",
    "云朵先生",
    "白开水",
    "外滩看海",
    "弄堂里的猫",
    "梧桐树下",
    "静安小笼包",
    "陆家嘴搬砖",
    "徐汇骑行者",
    "苏州河畔",
    "咖啡续命",
    "早起的鸟",
    "画画的阿朵",
    "豆浆油条",
    "江南小雨",
    "老街口",
    "阳台种花",
    "地铁读书人",
    "海边的风",
    "周末去露营",
    "菜市场诗人",
    "喜欢晚霞",
    "想去看雪",
    "愚园路散步",
    "程序员小吴",
    "吉他与猫",
    "番茄炒蛋",
    "三里屯路人",
    "胡同串子",
    "后海游船",
    "鼓楼西",
    "五道口少年",
    "望京打工人",
    "衡山路梧桐",
    "南京西路",
    "世纪公园跑友",
};
// Each seeded user takes the nickname at its own index. The seeder asserts that this count is at
// least kUserCount. Sixty names are listed.
const int kNicknameCount = int(std::size(kNicknames));

const char* const kSignatures[] = {
    "喜欢慢慢走，也喜欢认识新朋友",
    "周末一起去爬山吧",
    "今天也要好好吃饭",
    "想找人一起看电影",
    "喜欢摄影和咖啡",
    "在望京上班，下班常去跑步",
    "新来北京，求推荐好吃的",
    "养了两只猫",
    "最近在学吉他",
    "爱旅行，去过二十个城市",
    "安静做自己",
    "在上海的第三年，依然爱这座城",
    "周末常在武康路拍照",
    "早睡早起，跑步读书",
    "做饭是最好的解压方式",
    "等风来，不如追风去",
    "生活需要一点仪式感",
    "人间烟火气，最抚凡人心",
};
// User i takes signature i % kSignatureCount. With 18 signatures, users 0, 18 and 36 share the
// same one.
const int kSignatureCount = int(std::size(kSignatures));

const char* const kTags[] = {
    "美食",
    "旅行",
    "电影",
    "摄影",
    "音乐",
    "运动",
    "读书",
    "宠物",
    "咖啡",
    "跑步",
    "吉他",
    "露营",
    "画画",
    "游戏",
    "烘焙",
    "骑行",
};
// Each user draws two or three distinct tags at random and redraws any repeat. The table must
// therefore hold at least three distinct tags, or the draw never ends.
const int kTagCount = int(std::size(kTags));

// Latitude and longitude are in degrees. The seeder treats index 6 and above as Shanghai and
// splits footprints at kPlaceCount / 2. A new place must keep both halves the same size and in
// this order.
const Place kPlaces[] = {
    { "北京市", "北京市", "东城区", "王府井大街", 39.9139, 116.4109 },
    { "北京市", "北京市", "朝阳区", "三里屯路", 39.9365, 116.4551 },
    { "北京市", "北京市", "朝阳区", "望京街", 39.9965, 116.4810 },
    { "北京市", "北京市", "海淀区", "中关村大街", 39.9834, 116.3160 },
    { "北京市", "北京市", "西城区", "金融街", 39.9155, 116.3593 },
    { "北京市", "北京市", "西城区", "鼓楼西大街", 39.9420, 116.3880 },
    { "上海市", "上海市", "黄浦区", "南京东路", 31.2375, 121.4810 },
    { "上海市", "上海市", "徐汇区", "衡山路", 31.2050, 121.4450 },
    { "上海市", "上海市", "静安区", "南京西路", 31.2290, 121.4560 },
    { "上海市", "上海市", "浦东新区", "世纪大道", 31.2300, 121.5250 },
    { "上海市", "上海市", "长宁区", "愚园路", 31.2210, 121.4290 },
    { "上海市", "上海市", "黄浦区", "中山东一路", 31.2400, 121.4900 },
};
const int kPlaceCount = int(std::size(kPlaces));

using Scene = DemoImageGenerator::Scene;
// A photo draws one entry and uses both its caption and its scene. The picture therefore always
// matches the text under it.
const PhotoText kPhotoTexts[] = {
    { "傍晚的天空，颜色刚刚好", Scene::Meadow, true },
    { "周末爬山，山顶风很大", Scene::Mountains, false },
    { "午后的一杯拿铁", Scene::Coffee, false },
    { "湖边散步随手拍", Scene::Lake, false },
    { "下班路上看到的晚霞", Scene::City, true },
    { "新买的镜头试拍", Scene::Flowers, false },
    { "周末去郊外野餐", Scene::Meadow, false },
    { "江边的夜景", Scene::Riverside, true },
    { "早晨的第一杯咖啡", Scene::Coffee, false },
    { "公园里的花开了", Scene::Flowers, false },
    { "和朋友们的露营", Scene::Lake, true },
    { "城市的天际线", Scene::City, false },
    { "雨后的街道", Scene::City, false },
    { "路边的小花", Scene::Flowers, false },
    { "山里的小溪", Scene::Lake, false },
    { "海边的日落", Scene::Sea, true },
};
const int kPhotoTextCount = int(std::size(kPhotoTexts));

const char* const kMoods[] = {
    "今天心情不错，想出去走走",
    "加班到现在，终于可以回家了",
    "周末有人一起打羽毛球吗？",
    "刚看完一部好电影，推荐给大家",
    "下雨天适合在家看书",
    "终于学会了一首新曲子",
    "早起跑了五公里，神清气爽",
    "想念家里的饭菜",
    "新的一周，加油！",
    "有点想去海边",
    "今天的地铁好挤",
    "楼下新开了一家面馆，味道很好",
};
const int kMoodCount = int(std::size(kMoods));

// Media comments pick an entry at random. The n-th comment on wall post p uses entry (p + n) %
// kCommentCount.
const char* const kComments[] = {
    "拍得真好看！",
    "这是在哪里？",
    "好羡慕，下次带上我",
    "哈哈哈，太有意思了",
    "看起来很好吃",
    "加油！",
    "周末一起呀",
    "颜色好漂亮",
    "我也想去",
    "同感！",
    "赞一个",
    "好久不见，最近怎么样？",
};
const int kCommentCount = int(std::size(kComments));

// Offsets are added to the first seeded id, so they must stay below the user count. minutesAgo 2 *
// 24 * 60 = 2880 puts a post two days back. The third entry has the same owner and writer, which
// makes it a post on the user's own wall.
const WallPost kWallPosts[] = {
    { 0, 1, "周末一起去爬山吧！", 4, 25, 2 },
    { 0, 2, "上次推荐的那家面馆太好吃了，谢谢！", 5, 3 * 60, 0 },
    { 0, 0, "欢迎大家来我的涂鸦墙留言～", 7, 26 * 60, 1 },
    { 0, 19, "你好，可以交个朋友吗？", 0, 2 * 24 * 60, 0 },
    { 0, 6, "照片都在这里：http://www.example.com/album/42\n记得看！", 4, 5 * 24 * 60, 0 },
    { 1, 0, "生日快乐！", 4, 40, 1 },
    { 1, 5, "下周的活动你来吗？", 6, 9 * 60, 0 },
    { 39, 40, "好久不见，最近怎么样？", 4, 90, 0 },
    { 39, 11, "路过，踩一下", 5, 4 * 24 * 60, 3 },
};
const int kWallPostCount = int(std::size(kWallPosts));

// A place of 6 or above takes the organiser and joiners from the Shanghai users. The negative
// start makes the last event already over, so its joiners are seeded as checked in and scored. The
// seeder also adds the first member to the first event.
const Event kEvents[] = {
    { "周六香山徒步，山顶看日落，新手友好", "香山公园东门", 3, 3, 2 },
    { "三里屯桌游夜，欢迎新朋友", "三里屯太古里北区", 1, 1, 1 },
    { "后海骑行+胡同美食探店", "后海银锭桥", 5, 6, 2 },
    { "外滩夜景摄影交流", "外滩观景平台", 11, 2, 1 },
    { "世纪公园晨跑五公里", "世纪公园3号门", 9, 4, 7 },
    { "衡山路咖啡馆读书会", "衡山路梧桐咖啡", 7, -5, 3 },
};
const int kEventCount = int(std::size(kEvents));

// Kind "banner" draws a wide picture named banner-N and any other kind draws a tile-N with its
// pictogram. N is the entry's position plus one. Kind and link are stored as Latin-1, so they must
// stay ASCII, while titles are UTF-8.
const Banner kBanners[] = {
    // "{host}" is the server's own "host:port": its promotion pages are /api/promotions/<id>.html.
    { "banner", "周末去哪儿：城市漫步精选", "{host}/api/promotions/1.html" },
    { "banner", "晒出你的晚霞", "{host}/api/promotions/2.html" },
    { "square", "热门照片", "qx://square/media/1", DemoPictogram::Photo },
    { "square", "心情广场", "qx://square/media/0", DemoPictogram::Feeling },
    { "square", "照片墙", "qx://square/mediathumbs", DemoPictogram::PhotoWall },
    { "square", "摇一摇", "qx://square/encounter", DemoPictogram::Shake },
    { "square", "精品应用", "qx://square/application", DemoPictogram::Apps },
    { "square", "同城活动周", "http://{host}/api/promotions/8.html", DemoPictogram::Calendar },
};
const int kBannerCount = int(std::size(kBanners));

}
