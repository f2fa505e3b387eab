/*
 * The single template for commented-feeling rows, made without an image field.
 */
#include "content/album/CommentFeelingTemplate.h"

CommentFeelingTemplate::CommentFeelingTemplate()
    : CommentMediaTemplate(kBaseName, Kind::Feeling)
{ }

CommentFeelingTemplate* CommentFeelingTemplate::sharedTemplate()
{
    static CommentFeelingTemplate shared;
    return &shared;
}
