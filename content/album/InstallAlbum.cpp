#include "content/album/InstallAlbum.h"

void installAlbum()
{
}
