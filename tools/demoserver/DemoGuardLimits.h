#pragma once

#include <QtGlobal>

// What the guard in front of the demo's HTTP server allows a connection, in one place
// (DemoHttpServer::listenLoopback takes others). The times are waits on the client;
// while the server works on an answer none of them runs, but one of idleMs with nothing
// moving either way ends the connection all the same.
struct DemoGuardLimits
{
    /// A picture upload (4 MB, in base64 within JSON) and then some: 413 past it.
    qint64 maxBodyBytes = 8 * 1024 * 1024;
    /// A request line and its header lines, the blank line included: 431 past it. Below
    /// what the server's own parser takes, also once written again.
    qsizetype maxHeadBytes = 32 * 1024;
    /// Header fields of a head as written again for the server: 431 past it.
    int maxHeaderFields = 100;
    /// Body bytes all connections hold at once (bodies not yet whole): 503 past it.
    qint64 maxBodiesBytes = 64 * 1024 * 1024;
    /// From a head's first byte to its blank line, however it trickles: 408 past it.
    int headMs = 20'000;
    /// Between two pieces of a body: 408 past it.
    int bodyStallMs = 20'000;
    /// From a body's first byte to its last, however it trickles: 408 past it.
    int bodyMs = 60'000;
    /// A kept-alive connection with no request under way (and a connection on which
    /// nothing moves at all): closed past it.
    int idleMs = 30'000;
    /// Connections open at once; one more is closed as soon as it is accepted. The most
    /// the guard and server hold is about this many heads and bodies.
    int maxConnections = 256;
    /// How long a refused client may go on sending (dropped unread) before it is cut off.
    int lingerMs = 2'000;
};
