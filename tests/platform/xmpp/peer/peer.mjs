// An independent chat client (xmpp.js) for the integration tests.
//   node peer.mjs --service xmpp://127.0.0.1:PORT --domain localhost --user U --password P
// The test CA is trusted through NODE_EXTRA_CA_CERTS. Commands arrive as one JSON object
// per line on stdin; every event leaves as one JSON object per line on stdout.
import { client, xml } from "@xmpp/client";
import readline from "node:readline";

const CHATSTATES = "http://jabber.org/protocol/chatstates";
const RECEIPTS = "urn:xmpp:receipts";
const STATES = ["active", "composing", "paused", "inactive", "gone"];

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2)
  options[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];

const emit = (event) => process.stdout.write(JSON.stringify(event) + "\n");

const xmpp = client({
  service: options.service,
  domain: options.domain,
  resource: options.resource ?? "iPhoneClient",
  username: options.user,
  password: options.password,
  // Generous: its SCRAM runs in JavaScript and the test machine may be busy.
  timeout: 15000,
});
xmpp.reconnect.stop(); // the tests decide when to connect

xmpp.on("error", (e) => emit({ event: "error", text: String(e.condition ?? e.message ?? e) }));
xmpp.on("offline", () => emit({ event: "offline" }));
xmpp.on("online", async (address) => {
  await xmpp.send(xml("presence"));
  emit({ event: "online", jid: address.toString() });
});

// Soak mode: receipts answered at once, and a stream of messages resent until confirmed.
let autoReceipt = false;
const unconfirmed = new Map(); // id -> { to, body, sentAt }
let confirmedCount = 0;
let resentCount = 0;

function sendChat(to, id, body) {
  return xmpp.send(xml("message", { to, type: "chat", id },
    xml("body", {}, body), xml("active", { xmlns: CHATSTATES }), xml("request", { xmlns: RECEIPTS })));
}

xmpp.on("stanza", (stanza) => {
  if (!stanza.is("message")) return;
  const state = STATES.find((name) => stanza.getChild(name, CHATSTATES));
  const received = stanza.getChild("received", RECEIPTS);
  const delay = stanza.getChild("delay", "urn:xmpp:delay");
  if (received && unconfirmed.delete(received.attrs.id)) {
    confirmedCount += 1;
    if (unconfirmed.size === 0) emit({ event: "allConfirmed", confirmed: confirmedCount, resent: resentCount });
  }
  if (autoReceipt && stanza.attrs.id && stanza.getChild("request", RECEIPTS) && stanza.attrs.from) {
    const id = stanza.attrs.id;
    xmpp.send(xml("message", { to: stanza.attrs.from, id: `r-${id}` }, xml("received", { xmlns: RECEIPTS, id })))
      .then(() => emit({ event: "receipted", id }))
      .catch((e) => emit({ event: "error", text: String(e.message ?? e) }));
  }
  emit({
    event: "message",
    from: stanza.attrs.from ?? null,
    id: stanza.attrs.id ?? null,
    type: stanza.attrs.type ?? null,
    body: stanza.getChildText("body"),
    state: state ?? null,
    receiptRequest: Boolean(stanza.getChild("request", RECEIPTS)),
    receiptFor: received ? (received.attrs.id ?? null) : null,
    delay: delay ? (delay.attrs.stamp ?? null) : null,
  });
});

async function handle(command) {
  switch (command.cmd) {
    case "send": {
      const children = [];
      if (typeof command.body === "string") children.push(xml("body", {}, command.body));
      if (command.state) children.push(xml(command.state, { xmlns: CHATSTATES }));
      if (command.receipt) children.push(xml("request", { xmlns: RECEIPTS }));
      await xmpp.send(xml("message", { to: command.to, type: "chat", id: command.id }, ...children));
      emit({ event: "sent", id: command.id });
      break;
    }
    case "receipt": {
      const id = `r-${command.id}`;
      await xmpp.send(xml("message", { to: command.to, id }, xml("received", { xmlns: RECEIPTS, id: command.id })));
      emit({ event: "sent", id });
      break;
    }
    case "iq": {
      // A get request with one child element; reports how it was answered.
      const request = xml("iq", { type: "get", to: command.to, id: command.id }, xml(command.name, { xmlns: command.xmlns }));
      try {
        await xmpp.iqCaller.request(request, 10000);
        emit({ event: "iq", id: command.id, ok: true });
      } catch (e) {
        emit({ event: "iq", id: command.id, ok: false, condition: String(e.condition ?? e.message ?? e) });
      }
      break;
    }
    case "autoReceipt":
      autoReceipt = Boolean(command.on);
      emit({ event: "autoReceipt", on: autoReceipt });
      break;
    case "sendMany": {
      // ids and bodies "<prefix><n>", n from 1; unconfirmed ones go again after resendMs.
      const { to, prefix, count } = command;
      const interval = command.intervalMs ?? 10;
      const resendMs = command.resendMs ?? 3000;
      for (let n = 1; n <= count; n += 1)
        unconfirmed.set(`${prefix}${n}`, { to, body: `${prefix}${n}`, sentAt: 0 });
      const timer = setInterval(() => {
        const now = Date.now();
        for (const [id, m] of unconfirmed) {
          if (m.sentAt !== 0 && now - m.sentAt < resendMs) continue;
          if (m.sentAt !== 0) resentCount += 1;
          m.sentAt = now;
          sendChat(m.to, id, m.body).catch(() => { m.sentAt = 0; });
          return; // one a tick
        }
        if (unconfirmed.size === 0) clearInterval(timer);
      }, interval);
      emit({ event: "sendingMany", count });
      break;
    }
    case "quit":
      await stop();
      break;
    default:
      emit({ event: "error", text: `unknown command ${command.cmd}` });
  }
}

let stopping = false;
async function stop() {
  if (stopping) return;
  stopping = true;
  await xmpp.stop().catch(() => {});
  emit({ event: "stopped" });
  process.exit(0);
}

readline.createInterface({ input: process.stdin }).on("line", (line) => {
  let command;
  try {
    command = JSON.parse(line);
  } catch {
    emit({ event: "error", text: "not JSON" });
    return;
  }
  handle(command).catch((e) => emit({ event: "error", text: String(e.message ?? e) }));
}).on("close", stop);

xmpp.start().catch((e) => {
  emit({ event: "error", text: `start failed: ${e.message ?? e}` });
  process.exit(2);
});
