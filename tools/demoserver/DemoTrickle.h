#pragma once

#include <QByteArray>

class QTcpSocket;
struct DemoReply;

// A network that trickles: writes `reply` as an HTTP response on `socket`, the status
// line and headers at once and then the body one byte every `intervalMs`, and closes
// the connection after the last byte. The client sees the reply move all the time, so
// only its overall deadline ends the wait. The writing stops when the client hangs up.
namespace DemoTrickle {

void send(QTcpSocket* socket, const DemoReply& reply, int intervalMs);

} // namespace DemoTrickle
