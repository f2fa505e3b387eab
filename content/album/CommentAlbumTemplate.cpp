/*
 * The single template for commented-photo rows.
 */
#include "content/album/CommentAlbumTemplate.h"

CommentAlbumTemplate::CommentAlbumTemplate()
    : CommentMediaTemplate(kBaseName, Kind::Photo)
{ }

CommentAlbumTemplate* CommentAlbumTemplate::sharedTemplate()
{
    static CommentAlbumTemplate shared;
    return &shared;
}
