// One Node load driver for both servers, so that the comparison carries the same client
// cost: N two-player rooms on loopback, each player sending a timed event at a game's pace
// (echoed by its room mate for the round trip) and a burst every few seconds.
// Usage: node load.js --target orbit|colyseus --port P --rooms N --duration S [--server-pid PID]
//        [--rate 10] [--burst-size 20] [--burst-every-ms 2000] [--warmup 3]
const fs = require("fs");
const WebSocket = require("ws");
const { Client } = require("colyseus.js");

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
const target = args.target || "orbit";
const port = Number(args.port);
const rooms = Math.min(Number(args.rooms || 100), 5000);
const duration = Math.min(Number(args.duration || 20), 600);
const warmup = Number(args.warmup || 3);
const rate = Number(args.rate || 5);
const burstSize = Number(args["burst-size"] || 10);
const burstEvery = Number(args["burst-every-ms"] || 3000);
const serverPid = Number(args["server-pid"] || 0);
const host = "127.0.0.1"; // loopback only
const TIMED = 1, ECHO = 2, BURST = 3;

let measuring = false, received = 0;
const rtts = [];
const now = () => Number(process.hrtime.bigint() / 1000n) / 1000; // ms with microseconds

// ---- orbit-server wire protocol (see src/protocol/Messages.h) ----
function str(s) { const b = Buffer.from(s, "utf8"); const h = Buffer.alloc(2); h.writeUInt16LE(b.length); return Buffer.concat([h, b]); }
function hello() { return Buffer.concat([Buffer.from([1, 1]), str("orbit-breaker"), str("1.0"), str("node"), str(""), Buffer.alloc(4)]); }
function joinOrCreate() { return Buffer.concat([Buffer.from([5]), str(""), Buffer.from([2])]); }
function ack(seq) { const b = Buffer.alloc(5); b[0] = 10; b.writeUInt32LE(seq, 1); return b; }
function event(code, text, flag) {
  // RaiseEvent to others, reliable: [text, bool]
  return Buffer.concat([Buffer.from([9, code, 0, 1, 2, 3]), str(text), Buffer.from([2, flag ? 1 : 0])]);
}
function parseEvent(buf) {
  // 0x86 code sender seq(4) count tag...
  const code = buf[1], seq = buf.readUInt32LE(3);
  let text = null;
  if (buf[7] >= 1 && buf[8] === 3) { const n = buf.readUInt16LE(9); text = buf.toString("utf8", 11, 11 + n); }
  return { code, seq, text };
}

function orbitPlayer(onReady) {
  const ws = new WebSocket(`ws://${host}:${port}/`, { perMessageDeflate: false });
  let lastSeq = 0, unacked = 0, started = false;
  const p = { send: (code, text) => ws.readyState === 1 && ws.send(event(code, text, true)), close: () => ws.terminate() };
  ws.on("open", () => { ws.send(hello()); ws.send(joinOrCreate()); });
  ws.on("message", (data) => {
    const op = data[0];
    if ((op === 0x83 && data.length > 0 && countPlayers(data) === 2) || op === 0x84) {
      if (!started) { started = true; onReady(p); }
    } else if (op === 0x86) {
      const e = parseEvent(data);
      if (e.seq) { lastSeq = e.seq; if (++unacked >= 16) { unacked = 0; ws.send(ack(lastSeq)); } }
      handle(p, e.code, e.text);
    }
  });
  ws.on("error", () => {});
  return p;
}
function countPlayers(buf) {
  // 0x83 name(str) you max open created count ...
  const n = buf.readUInt16LE(1);
  return buf[3 + n + 4];
}

// ---- Colyseus relay ----
function colyseusPlayer(onReady) {
  const client = new Client(`ws://${host}:${port}`);
  const p = { room: null, send: (code, text) => p.room && p.room.send(code, [text, true]), close: () => p.room && p.room.leave() };
  client.joinOrCreate("relay").then((room) => {
    p.room = room;
    room.onMessage("*", (type, message) => {
      // The relay wraps as [senderSessionId, payload].
      const payload = message[1];
      handle(p, Number(type), payload && payload[0]);
    });
    const check = () => { if (room.state && room.state.players && room.state.players.size === 2) { room.onStateChange.remove(check); onReady(p); } };
    room.onStateChange(check);
  }).catch((e) => console.error("join failed", e.message));
  return p;
}

function handle(p, code, text) {
  if (measuring) received++;
  if (code === TIMED) p.send(ECHO, text);
  else if (code === ECHO && measuring) rtts.push(now() - Number(text));
}

function startTraffic(p, index) {
  p.tick = setInterval(() => p.send(TIMED, String(now())), 1000 / rate);
  setTimeout(() => {
    p.burst = setInterval(() => { for (let i = 0; i < burstSize; i++) p.send(BURST, "12.5"); }, burstEvery);
  }, (index * 37) % burstEvery);
}

function sample(pid) {
  if (!pid) return { cpu: 0, rss: 0 };
  const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
  const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  const cpu = (Number(f[11]) + Number(f[12])) / 100; // clock ticks at 100 Hz
  const rss = Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, "utf8"))[1]);
  return { cpu, rss };
}

async function main() {
  const base = sample(serverPid);
  const players = [];
  let ready = 0;
  const t0 = Date.now();
  for (let i = 0; i < rooms * 2; i++) {
    const idx = i;
    players.push((target === "orbit" ? orbitPlayer : colyseusPlayer)((p) => { ready++; startTraffic(p, idx); }));
    if (i % 50 === 49) await new Promise((r) => setTimeout(r, 10));
  }
  while (ready < rooms * 2 && Date.now() - t0 < 60000) await new Promise((r) => setTimeout(r, 100));
  console.log(`[${target}] ${ready}/${rooms * 2} players in full rooms after ${((Date.now() - t0) / 1000).toFixed(1)} s`);
  await new Promise((r) => setTimeout(r, warmup * 1000));
  const before = sample(serverPid);
  const driverBefore = process.cpuUsage();
  measuring = true;
  const start = Date.now();
  await new Promise((r) => setTimeout(r, duration * 1000));
  measuring = false;
  const wall = (Date.now() - start) / 1000;
  const after = sample(serverPid);
  const driverCpu = process.cpuUsage(driverBefore);
  rtts.sort((a, b) => a - b);
  const pct = (q) => (rtts.length ? rtts[Math.min(rtts.length - 1, Math.floor((q / 100) * rtts.length))] : 0);
  const result = {
    label: target, rooms, events_per_s: received / wall,
    p50_ms: pct(50), p99_ms: pct(99), p999_ms: pct(99.9),
    server_cpu_percent: ((after.cpu - before.cpu) / wall) * 100,
    server_rss_kb: after.rss, kb_per_room: (after.rss - base.rss) / rooms,
    driver_cpu_percent: ((driverCpu.user + driverCpu.system) / 1e6 / wall) * 100,
  };
  console.log(JSON.stringify(result));
  if (args.json) fs.appendFileSync(args.json, JSON.stringify(result) + "\n");
  for (const p of players) { clearInterval(p.tick); clearInterval(p.burst); try { p.close(); } catch (e) {} }
  setTimeout(() => process.exit(0), 500);
}
main();
