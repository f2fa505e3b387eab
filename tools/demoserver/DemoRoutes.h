#pragma once

class DemoRouter;

// One installer per resource group; each adds its routes to the table.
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
void installEventDetailRoutes(DemoRouter& router);
