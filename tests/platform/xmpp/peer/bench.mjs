// Throughput and round-trip figures for two xmpp.js clients on the test server, for
// comparison with our own client. Prints one JSON object per measurement.
//   node bench.mjs --service xmpp://127.0.0.1:PORT --domain localhost --count N \
//        --a USER:PASSWORD --b USER:PASSWORD
import { client, xml } from "@xmpp/client";

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2)
  options[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
const count = Number(options.count ?? 1000);
const RECEIPTS = "urn:xmpp:receipts";

function login(spec) {
  const [username, password] = spec.split(":");
  const entity = client({ service: options.service, domain: options.domain, resource: "iPhoneClient",
                          username, password, timeout: 15000 });
  entity.reconnect.stop();
  entity.on("error", () => {});
  return entity;
}

const a = login(options.a);
const b = login(options.b);
let onA = () => {};
let onB = () => {};
a.on("stanza", (stanza) => onA(stanza));
b.on("stanza", (stanza) => onB(stanza));

const loginStart = performance.now();
await Promise.all([a.start(), b.start()]);
await Promise.all([a.send(xml("presence")), b.send(xml("presence"))]);
const report = (name, ms, extra = {}) =>
  process.stdout.write(JSON.stringify({ name, count, ms, perSecond: count / (ms / 1000), ...extra }) + "\n");
report("login (two clients)", performance.now() - loginStart);

const peerB = `${options.b.split(":")[0]}@${options.domain}/iPhoneClient`;
const message = (id) => xml("message", { to: peerB, type: "chat", id },
  xml("body", {}, `bench message ${id}`), xml("active", { xmlns: "http://jabber.org/protocol/chatstates" }),
  xml("request", { xmlns: RECEIPTS }));
const receiptFor = (stanza) => xml("message", { to: stanza.attrs.from, id: `r-${stanza.attrs.id}` },
  xml("received", { xmlns: RECEIPTS, id: stanza.attrs.id }));

async function oneWay() {
  let got = 0;
  const all = new Promise((done) => {
    onB = (stanza) => { if (stanza.attrs.id?.startsWith("oneway-") && ++got === count) done(); };
  });
  const start = performance.now();
  for (let i = 0; i < count; i++) a.send(message(`oneway-${i}`));
  await all;
  report("one way, pipelined", performance.now() - start);
}

async function withReceipts() {
  let got = 0;
  onB = (stanza) => { if (stanza.getChild("request", RECEIPTS)) b.send(receiptFor(stanza)); };
  const all = new Promise((done) => {
    onA = (stanza) => {
      const received = stanza.getChild("received", RECEIPTS);
      if (received?.attrs.id?.startsWith("rcpt-") && ++got === count) done();
    };
  });
  const start = performance.now();
  for (let i = 0; i < count; i++) a.send(message(`rcpt-${i}`));
  await all;
  report("pipelined, receipt for each", performance.now() - start);
}

async function roundTrips() {
  onB = (stanza) => { if (stanza.getChild("request", RECEIPTS)) b.send(receiptFor(stanza)); };
  let waiting = null;
  onA = (stanza) => {
    const received = stanza.getChild("received", RECEIPTS);
    if (received && waiting && received.attrs.id === waiting.id) waiting.done();
  };
  const times = [];
  const start = performance.now();
  for (let i = 0; i < count; i++) {
    const sentAt = performance.now();
    const answered = new Promise((done) => (waiting = { id: `rt-${i}`, done }));
    a.send(message(`rt-${i}`));
    await answered;
    times.push(performance.now() - sentAt);
  }
  times.sort((x, y) => x - y);
  report("sequential round trips", performance.now() - start, {
    p50: times[Math.floor(times.length * 0.5)], p99: times[Math.floor(times.length * 0.99)] });
}

await oneWay();
await withReceipts();
await roundTrips();
await Promise.all([a.stop(), b.stop()]);
process.exit(0);
