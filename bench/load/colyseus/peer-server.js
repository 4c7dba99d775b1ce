// Colyseus 0.16 relay peer of orbit-server: the built-in RelayRoom, two clients per room,
// listening on 127.0.0.1 only. Usage: node peer-server.js PORT
const { Server, RelayRoom } = require("@colyseus/core");
const { WebSocketTransport } = require("@colyseus/ws-transport");

const port = Number(process.argv[2] || 2567);
const server = new Server({
  transport: new WebSocketTransport({ maxPayload: 64 * 1024 }),
  greet: false,
});
server.define("relay", RelayRoom, { maxClients: 2 });
server.listen(port, "127.0.0.1").then(() => console.log(`colyseus relay listening on 127.0.0.1:${port}`));
process.on("SIGTERM", () => server.gracefullyShutdown(true));
