#pragma once

#include <QtGlobal>

// What the guard in front of the demo's HTTP server allows a connection, in one place
// (DemoHttpServer::listenLoopback takes others). The times are waits on the client;
// while the server works on an answer none of them runs, but one of idleMs with nothing
// moving either way ends the connection all the same.
//
// The head limits lie below where Qt 6.4's request parser stops, which it does without
// a word: past 100 fields, or a field line past 100 KB, it reads the head without its
// fields, so a body is read as the next request. (Its request line and whole head have
// no limit.) Should it read a request otherwise all the same, the guard cuts the
// connection (DemoGuardedConnection).
struct DemoGuardLimits
{
    /// A picture upload (4 MB, in base64 within JSON) and then some: 413 past it.
    qint64 maxBodyBytes = 8 * 1024 * 1024;
    /// A request line and its header lines, the blank line included: 431 past it. A
    /// field line written again is 2 bytes longer at most, far below the parser's 100 KB.
    qsizetype maxHeadBytes = 32 * 1024;
    /// Header fields of a head as written again for the server (the Connection field the
    /// guard adds among them): 431 past it. At most the parser's 100.
    int maxHeaderFields = 100;
    /// Body bytes all connections hold at once (bodies not yet whole, each its announced
    /// length or its chunks so far), far below the machine's memory: 503 past it.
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
    /// Connections open at once. One more takes the place of the oldest that has no
    /// request under way past its head; with none such it is closed as soon as it is
    /// accepted. The most the guard and server hold is about this many heads.
    int maxConnections = 256;
    /// How long a refused client may go on sending (dropped unread) before it is cut off.
    int lingerMs = 2'000;
};
