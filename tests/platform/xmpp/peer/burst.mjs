// A member's client dies during a burst: it acknowledges nothing, its socket is cut
// after `kill` messages arrived, and a new session of the same account counts what
// the server still hands over.
//   node burst.mjs --service xmpp://127.0.0.1:PORT --domain localhost --count N --kill K
//        --a USER:PASSWORD --b USER:PASSWORD
import { client, xml } from "@xmpp/client";

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2)
  options[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
const count = Number(options.count ?? 3000);
const kill = Number(options.kill ?? 1000);

function login(spec) {
  const [username, password] = spec.split(":");
  const entity = client({ service: options.service, domain: options.domain, resource: "iPhoneClient",
                          username, password, timeout: 15000 });
  entity.reconnect.stop();
  entity.on("error", () => {});
  return entity;
}

const withTimeout = (promise, ms, what) => Promise.race([promise,
  new Promise((_, fail) => setTimeout(() => fail(new Error(`${what}: timed out`)), ms))]);

// The dying client: answers no <r/>, so the server keeps all it sent in its queue.
const a = login(options.a);
const send = a.send.bind(a);
a.send = (element) => (element.name === "a" ? Promise.resolve() : send(element));
let gotBefore = 0;
const cut = new Promise((done) => a.on("stanza", (stanza) => {
  if (stanza.is("message") && stanza.getChild("body") && ++gotBefore === kill) done();
}));
await a.start();
await a.send(xml("presence"));

const b = login(options.b);
await b.start();
const to = `${options.a.split(":")[0]}@${options.domain}/iPhoneClient`;
for (let i = 0; i < count; i++)
  b.send(xml("message", { to, type: "chat", id: `burst-${i}` }, xml("body", {}, `burst ${i}`)));
await withTimeout(cut, 60000, "first part of the burst");
a.socket.socket.destroy(); // killed: no close, no ack
// The rest of the burst reaches the server while the session hibernates.
await withTimeout(b.iqCaller.request(xml("iq", { type: "get", to: options.domain },
  xml("ping", { xmlns: "urn:xmpp:ping" }))), 30000, "sender's ping");

// The next start: a new session of the same account (the app keeps no resumption).
const again = login(options.a);
const ids = new Set();
again.on("stanza", (stanza) => {
  if (stanza.is("message") && stanza.attrs.id?.startsWith("burst-")) ids.add(stanza.attrs.id);
});
await again.start();
await again.send(xml("presence"));
// Done once nothing more comes for two seconds.
let last = -1;
while (last !== ids.size) { last = ids.size; await new Promise((r) => setTimeout(r, 2000)); }
process.stdout.write(JSON.stringify({ count, killedAfter: kill, backAtNextStart: ids.size }) + "\n");
await Promise.all([again.stop(), b.stop()]).catch(() => {});
process.exit(0);
