/*
 * Gathers the namespace identifiers the stream code compares incoming elements against and writes
 * into outgoing ones. They are plain C strings, so callers wrap them, for example with
 * QLatin1String, before comparing them with element namespaces.
 */
#pragma once

// Namespaces of the chat protocol and the extensions the client speaks.
namespace XmppNamespaces {
inline constexpr const char* kClient = "jabber:client";
inline constexpr const char* kStream = "http://etherx.jabber.org/streams";
inline constexpr const char* kStreamErrors = "urn:ietf:params:xml:ns:xmpp-streams";
inline constexpr const char* kStanzaErrors = "urn:ietf:params:xml:ns:xmpp-stanzas";
inline constexpr const char* kTls = "urn:ietf:params:xml:ns:xmpp-tls";
inline constexpr const char* kSasl = "urn:ietf:params:xml:ns:xmpp-sasl";
inline constexpr const char* kBind = "urn:ietf:params:xml:ns:xmpp-bind";
inline constexpr const char* kSession = "urn:ietf:params:xml:ns:xmpp-session";
inline constexpr const char* kChatStates = "http://jabber.org/protocol/chatstates";
inline constexpr const char* kReceipts = "urn:xmpp:receipts";
inline constexpr const char* kDelay = "urn:xmpp:delay";
inline constexpr const char* kLegacyDelay = "jabber:x:delay";
inline constexpr const char* kPing = "urn:xmpp:ping";
// Stream management version 3: the r, a, enable, resume, resumed and failed elements the stream
// handles all carry this namespace.
inline constexpr const char* kStreamManagement = "urn:xmpp:sm:3";
} // namespace XmppNamespaces
