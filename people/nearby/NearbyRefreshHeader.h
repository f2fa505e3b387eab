#pragma once

class TableScreen;

// Puts a nearby list back at its top once a load has ended: a first page that loaded
// while the list was out of sight or still being laid out can leave it pulled down
// over the refresh header, which then stays in view for good.
namespace NearbyRefreshHeader {

/// Now, and once more after the events queued by the load's end have run.
void settle(TableScreen* screen);

} // namespace NearbyRefreshHeader
