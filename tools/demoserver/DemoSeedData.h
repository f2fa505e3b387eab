#pragma once

#include "tools/demoserver/DemoImageGenerator.h"
#include "tools/demoserver/DemoPictogram.h"

#include <QString>

// Word lists the seeder draws the demo world from.
namespace DemoSeedData {

struct Place
{
    const char* state;
    const char* city;
    const char* district;
    const char* street;
    double latitude;
    double longitude;
};

extern const char* const kNicknames[];
extern const int kNicknameCount;
extern const char* const kSignatures[];
extern const int kSignatureCount;
extern const char* const kTags[];
extern const int kTagCount;
extern const Place kPlaces[];
extern const int kPlaceCount; // the first half in Beijing, the rest in Shanghai
// A photo's caption and the picture drawn for it.
struct PhotoText
{
    const char* text;
    DemoImageGenerator::Scene scene;
    bool evening;
};

extern const PhotoText kPhotoTexts[];
extern const int kPhotoTextCount;
extern const char* const kMoods[];
extern const int kMoodCount;
extern const char* const kComments[];
extern const int kCommentCount;

struct Event
{
    const char* description;
    const char* mark;
    int place; // index into kPlaces
    int startInDays; // from today; negative: already over
    int days; // whole days: the app tells an event's length in days
};
extern const Event kEvents[];
extern const int kEventCount;

// A post on a user's wall; users are offsets from the first seeded id.
struct WallPost
{
    int owner;
    int writer;
    const char* text;
    int fromClient; // 7: no client named
    int minutesAgo;
    int comments; // comments the post has, from other users
};
extern const WallPost kWallPosts[];
extern const int kWallPostCount;

struct Banner
{
    const char* kind; // "banner" or "square"
    const char* title;
    const char* link;
    DemoPictogram pictogram = DemoPictogram::Photo; // a square tile's picture
};
extern const Banner kBanners[];
extern const int kBannerCount;

}
