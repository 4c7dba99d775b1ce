// Markdown summary of one compare.sh run: the JSON lines orbit-load (and load.js) wrote.
// Usage: node summary.js RESULTS.jsonl MODE DRIVER_THREADS
const fs = require("fs");
const [file, mode, driverThreads] = process.argv.slice(2);
const rows = fs.readFileSync(file, "utf8").trim().split("\n").filter(Boolean).map((l) => JSON.parse(l));
const note = (k) => (rows.find((r) => r.label === "note" && r.kind === k) || {}).text || "?";
const find = (label, kind) => rows.filter((r) => r.label === label && (!kind || r.kind === kind)).pop();
const steps = (label) => rows.filter((r) => r.label === label && r.kind === "step");
const n = (v, d = 0) => (v === undefined || v === null || Number.isNaN(v) ? "n/a" : Number(v).toLocaleString("en-US", { maximumFractionDigits: d, minimumFractionDigits: d }));
const ms = (v) => (v === undefined ? "n/a" : v >= 100 ? `${n(v, 0)} ms` : v >= 10 ? `${n(v, 1)} ms` : `${n(v, 2)} ms`);
const ratio = (a, b, d = 1) => (a && b ? `${n(a / b, d)}x` : "n/a");
const perCore = (r) => (r && r.server_cores > 0 ? r.events_per_s / r.server_cores : undefined);
const out = [];
const p = (s = "") => out.push(s);

p(`## Run of ${note("start").split(" | ")[0]} (compare.sh --${mode})`);
p();
p(`Machine: ${note("start").split(" | ").slice(1, 3).join(", ")}; load average at the start ${note("start").split(" | ")[3].replace("load ", "")}, ` +
  `after the saturation ramps ${note("sat-load")}, after the game's pace ${note("pace-load")}, after the big rooms ${note("big-load")}, ` +
  `after the two nodes ${note("nodes-load")}, at the end ${note("end")}. Tree: ${note("start").split(" | ")[4]}.`);
p(`Driver: orbit-load (C++, ${driverThreads} threads, its own WebSocket framing, many frames a read and a write, one 1 ms ticker a thread for the pacing) for every ` +
  `side; against Colyseus it speaks Colyseus's protocol (HTTP matchmaking, then the room's WebSocket with msgpack ` +
  `payloads of the same values). Server CPU and RSS from /proc of the server process only (both nodes summed for two nodes).`);
p();

p("### Saturation: the last pace whose p99 stayed under 50 ms");
p();
p("| server | rooms | pace (timed events/s a player) | events/s received | p99 | server cores | events/s per core | CPU ms per 1,000 events | driver cores | next step |");
p("|---|---|---|---|---|---|---|---|---|---|");
const satLabels = [["sat-orbit-1-thread", "orbit-server, 1 thread"], ["sat-orbit-default", "orbit-server, default threads"],
                   ["sat-colyseus", "Colyseus RelayRoom"], ["two-nodes-sat", "two orbit-server nodes on Redis"]];
for (const [label, name] of satLabels) {
  const s = find(label, "saturation");
  const all = steps(label);
  const next = s ? all.find((r) => r.pace > s.pace) : all[0];
  const nextText = next ? `${n(next.events_per_s)}/s at p99 ${ms(next.p99_ms)}${next.disconnects ? `, ${next.disconnects} dropped` : ""}` : "none (top of the ramp)";
  if (!s) { p(`| ${name} | | no step under 50 ms | | | | | | | ${nextText} |`); continue; }
  p(`| ${name} | ${n(s.rooms)} | ${n(s.rate, 1)} | ${n(s.events_per_s)} | ${ms(s.p99_ms)} | ${n(s.server_cores, 2)} | ${n(perCore(s))} | ${n(s.cpu_ms_per_1000_events, 1)} | ${n(s.driver_cores, 2)} | ${nextText} |`);
}
const s1 = find("sat-orbit-1-thread", "saturation"), sd = find("sat-orbit-default", "saturation");
// A side with no step under 50 ms was past saturation from its first step: that step stands for it
// (the most it managed within the ramp's lowest pace, the kindest reading for it).
const firstStep = (label) => steps(label).filter((r) => r.pace === (steps(label)[0] || {}).pace)
  .sort((a, b) => a.p99_ms - b.p99_ms)[0];
const scPassed = find("sat-colyseus", "saturation");
const sc = scPassed || firstStep("sat-colyseus");
p();
p(`Ratios orbit-server / Colyseus at saturation${scPassed ? "" : " (Colyseus had no step under 50 ms: its first step, the better of its two measurements, stands for it)"}: ` +
  `events/s ${ratio(s1 && s1.events_per_s, sc && sc.events_per_s)} (1 thread), ` +
  `${ratio(sd && sd.events_per_s, sc && sc.events_per_s)} (default threads); events/s per core used ` +
  `${ratio(perCore(s1), perCore(sc))} (1 thread), ${ratio(perCore(sd), perCore(sc))} (default threads).`);
// The strictest comparison: Colyseus's best events/s per core at any pace of this run, whatever its p99.
const colyseusAll = rows.filter((r) => /colyseus/.test(r.label) && r.events_per_s > 0 && r.server_cores > 0 && r.label !== "colyseus");
const best = colyseusAll.sort((a, b) => perCore(b) - perCore(a))[0];
if (best) {
  p(`Against Colyseus's best events/s per core at any step of this run, whatever its p99 (${n(perCore(best))} in ${best.label}` +
    `${best.pace !== undefined ? ` at pace ${n(best.pace, 2)}` : ""}, p99 ${ms(best.p99_ms)}): orbit-server ${ratio(perCore(s1), perCore(best))} (1 thread), ` +
    `${ratio(perCore(sd), perCore(best))} (default threads).`);
}
p();

p("### The game's pace (a timed event every 200 ms echoed back, a burst of 10 every 3 s)");
p();
p("| server | rooms | events/s (offered) | RTT p50 | p99 | p99.9 | server cores | CPU ms per 1,000 events | RSS | kB per room | dropped |");
p("|---|---|---|---|---|---|---|---|---|---|---|");
const paceRow = (label, name) => {
  const r = find(label, "step");
  if (!r) return p(`| ${name} | | not measured | | | | | | | | |`);
  p(`| ${name} | ${n(r.rooms)} | ${n(r.events_per_s)} (${n(r.offered_per_s)}) | ${ms(r.p50_ms)} | ${ms(r.p99_ms)} | ${ms(r.p999_ms)} | ${n(r.server_cores, 2)} | ${n(r.cpu_ms_per_1000_events, 1)} | ${n(r.rss_kb / 1024, 1)} MB | ${n(r.kb_per_room, 1)} | ${r.disconnects} |`);
};
paceRow("pace-orbit-1-thread", "orbit-server, 1 thread");
paceRow("pace-orbit-default", "orbit-server, default threads");
paceRow("pace-colyseus", "Colyseus RelayRoom");
const nd = find("pace-colyseus-node-driver");
if (nd) {
  const cores = nd.server_cpu_percent / 100;
  p(`| Colyseus, driven by its own client (colyseus.js, Node) | ${n(nd.rooms)} | ${n(nd.events_per_s)} | ${ms(nd.p50_ms)} | ${ms(nd.p99_ms)} | ${ms(nd.p999_ms)} | ${n(cores, 2)} | ${n((cores * 1e6) / nd.events_per_s, 1)} | ${n(nd.server_rss_kb / 1024, 1)} MB | ${n(nd.kb_per_room, 1)} | |`);
}
const o1 = find("pace-orbit-1-thread", "step"), od = find("pace-orbit-default", "step"), c = find("pace-colyseus", "step");
const rat = (k, o) => ratio(c && c[k], o && o[k]);
p();
p(`Ratios Colyseus / orbit-server at the game's pace (1 thread; default threads): CPU per 1,000 events ` +
  `${rat("cpu_ms_per_1000_events", o1)}; ${rat("cpu_ms_per_1000_events", od)}, kB per room ${rat("kb_per_room", o1)}; ${rat("kb_per_room", od)}, ` +
  `RTT p50 ${rat("p50_ms", o1)}; ${rat("p50_ms", od)}, p99 ${rat("p99_ms", o1)}; ${rat("p99_ms", od)}, p99.9 ${rat("p999_ms", o1)}; ${rat("p999_ms", od)}.`);
p();

p("### Many rooms at the game's pace");
p();
p("| server | rooms | seated in | events/s (offered) | RTT p50 | p99 | p99.9 | server cores | RSS | kB per room | dropped |");
p("|---|---|---|---|---|---|---|---|---|---|---|");
for (const [label, name] of [["big-orbit-default", "orbit-server, default threads"], ["big-orbit-1-thread", "orbit-server, 1 thread"]]) {
  const r = find(label, "step");
  if (!r) { p(`| ${name} | | not measured | | | | | | | | |`); continue; }
  p(`| ${name} | ${n(r.rooms)} | ${n(r.setup_s, 1)} s | ${n(r.events_per_s)} (${n(r.offered_per_s)}) | ${ms(r.p50_ms)} | ${ms(r.p99_ms)} | ${ms(r.p999_ms)} | ${n(r.server_cores, 2)} | ${n(r.rss_kb / 1024, 1)} MB | ${n(r.kb_per_room, 1)} | ${r.disconnects} |`);
}
p();

p("### Two orbit-server nodes on one redis-server (players alternate between the nodes)");
p();
p("| run | rooms | players seated after a redirect | events/s (offered) | RTT p50 | p99 | p99.9 | server cores (both) | RSS (both) | dropped |");
p("|---|---|---|---|---|---|---|---|---|---|");
for (const [label, kind, name] of [["two-nodes", "step", "game's pace"], ["two-nodes-sat", "saturation", "saturation (last pace under 50 ms)"]]) {
  const r = find(label, kind);
  if (!r) { p(`| ${name} | | not measured | | | | | | | |`); continue; }
  p(`| ${name}${kind === "saturation" ? `, pace ${n(r.rate, 1)}/s` : ""} | ${n(r.rooms)} | ${n(r.redirects)} of ${n(r.rooms * 2)} | ${n(r.events_per_s)} (${n(r.offered_per_s)}) | ${ms(r.p50_ms)} | ${ms(r.p99_ms)} | ${ms(r.p999_ms)} | ${n(r.server_cores, 2)} | ${n(r.rss_kb / 1024, 1)} MB | ${r.disconnects} |`);
}
p();

p("### Idle rooms (both players seated, nothing in flight)");
p();
p("| server | rooms | RSS before | RSS seated | kB per room | dropped |");
p("|---|---|---|---|---|---|");
for (const [label, name] of [["idle-orbit-default", "orbit-server"], ["idle-orbit-max", "orbit-server (descriptor limit)"], ["idle-colyseus", "Colyseus RelayRoom"]]) {
  const r = find(label, "idle");
  if (!r) continue;
  p(`| ${name} | ${n(r.rooms)} | ${n(r.base_rss_kb / 1024, 1)} MB | ${n(r.rss_kb / 1024, 1)} MB | ${n(r.kb_per_room, 2)} | ${Math.max(r.disconnects, r.failed)} |`);
}
const io = find("idle-orbit-default", "idle"), ic = find("idle-colyseus", "idle");
if (io && ic) p(`\nColyseus / orbit-server per idle room: ${ratio(ic.kb_per_room, io.kb_per_room)}.`);
console.log(out.join("\n"));
