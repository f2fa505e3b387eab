#pragma once

#include <QString>

class MapTileCache;

// Whoever gets map tiles for the map views (the app registers one with
// MapView::setDefaultTiles()). fetchTile() only starts the work: the decoded tile
// reaches `cache` later, on the main thread, through MapTileCache::insert() or
// reportFailure(). A fetcher asked again for a tile it is still fetching does
// nothing more.
class MapTileFetcher
{
public:
    virtual ~MapTileFetcher() = default;
    virtual void fetchTile(const QString& url, MapTileCache& cache) = 0;
};
