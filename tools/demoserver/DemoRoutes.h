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
void installEventDetailRoutes(DemoRouter& router);
