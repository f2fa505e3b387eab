#pragma once

#include "tools/demoserver/DemoReply.h"

#include <QMap>
#include <QString>

class DemoCall;

// GET users.cn.json with a position in its filter ("real_latitude==..;real_longitude==..",
// else the "map_" pair; "distance==KM", 100 when absent; "gender==0|1" optional): the
// other users within that distance of the position, nearest first, each with its
// "distance" in kilometres, one page of them: to the metre, or coarse for users whose
// places the caller may not see (DemoUsers::distanceKmFromRow). Users the caller
// blocked or who blocked the caller are left out.
namespace DemoNearby {

/// Whether `filter` asks for users around a position.
[[nodiscard]] bool isNearbyFilter(const QMap<QString, QString>& filter);
[[nodiscard]] DemoReply users(DemoCall& call, const QMap<QString, QString>& filter);

} // namespace DemoNearby
