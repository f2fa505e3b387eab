#pragma once

#include <QList>

class DemoRouter;

// One installer per resource group; each adds its routes to the table.
//
// Uploads: a handler names a picture with call.saveUpload() and writes no file itself.
// The API runs the handler whole, every check, before the picture goes to the workers,
// and runs it again once the picture is worked; only a second run that passes writes
// the picture, with the rows, in the step that answers (DemoUploads). So a refused
// request writes nothing, whatever the order of a handler's checks.
void installSessionRoutes(DemoRouter& router);
void installAccountRoutes(DemoRouter& router);
void installUserRoutes(DemoRouter& router);
void installRelationRoutes(DemoRouter& router);
void installMediaRoutes(DemoRouter& router);
void installCommentRoutes(DemoRouter& router);
void installSystemRoutes(DemoRouter& router);
void installPublishRoutes(DemoRouter& router);
void installVisitRoutes(DemoRouter& router);
void installEncounterRoutes(DemoRouter& router);
void installSquareRoutes(DemoRouter& router);
void installFeedRoutes(DemoRouter& router);
void installFriendFinderRoutes(DemoRouter& router);
void installEventRoutes(DemoRouter& router);
void installEventListRoutes(DemoRouter& router);
void installApplicationRoutes(DemoRouter& router);
void installAlbumRoutes(DemoRouter& router);
void installAtMeRoutes(DemoRouter& router);

class DemoCall;
struct DemoReply;
// GET activitiesV3_1.cn.json with "type==toMe": the notices addressed to the member
// (AtMeRoutes.cpp; the feed's route hands these requests over).
DemoReply demoAtMePage(DemoCall& call);
// The new notice of one of `types` (DemoFeed's) about `subject`, when it stands in its
// receiver's @me list: once the request is committed, the receiver is told through the
// chat server (an @me event from the notice's sender), as of a friend request.
void demoTellAtMe(DemoCall& call, const QList<int>& types, qint64 subject);
void installEventDetailRoutes(DemoRouter& router);
