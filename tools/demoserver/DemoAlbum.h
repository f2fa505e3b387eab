#pragma once

#include <QtGlobal>

class DemoStore;

// What a user's photo and feeling lists need of the seeded world beyond the ordinary
// media: the demo member's comments on several days, and one member with more
// feelings than a page holds.
namespace DemoAlbum {

inline constexpr qint64 kDemoMember = 1001;
inline constexpr qint64 kManyFeelingsUser = 1055;
inline constexpr int kManyFeelings = 27;

void seed(DemoStore& store, qint64 now);

} // namespace DemoAlbum
