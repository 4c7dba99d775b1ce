// orbit-server --web-root against a real process: the page and its files, their types, the
// compressed forms a browser asks for, conditional requests, methods, and paths that try to
// leave the folder. Requests are written as raw bytes, so nothing on our side cleans them up.
#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>
#include <zlib.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <filesystem>
#include <fstream>
#include <map>

#include "ServerProcess.h"
#include "TestPlayer.h"

namespace ob::test {
namespace {

namespace fs = std::filesystem;

// Status also stays 0 when the answer does not begin with "HTTP/1." or its header block never
// ends. If a header name comes twice, the later value is kept.
struct HttpReply {
    int status = 0;                              // 0: the server closed without an answer
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    // A missing header and an empty one look the same here; the tests take an empty result as "not
    // sent".
    std::string Header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

// Sends `request` as it stands and reads until the server closes.
HttpReply Raw(std::uint16_t port, const std::string& request) {
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    boost::asio::write(socket, boost::asio::buffer(request));
    std::string all;
    boost::system::error_code ec;
    char buf[65536];
    // Ends only when the server closes or the link fails, as no length is looked at. The bytes are
    // added before the error is checked, so nothing read with the last call is lost.
    while (true) {
        const std::size_t n = socket.read_some(boost::asio::buffer(buf), ec);
        all.append(buf, n);
        if (ec) break;
    }
    HttpReply r;
    const auto end = all.find("\r\n\r\n");
    if (all.rfind("HTTP/1.", 0) != 0 || end == std::string::npos) return r;
    // In "HTTP/1.1 200 OK" the status begins at index 9, after eight characters of version and a
    // space.
    r.status = std::stoi(all.substr(9, 3));
    // Starts behind the status line. The last header ends exactly at `end`, so the step past its
    // line break puts `at` beyond `end` and stops the loop.
    std::size_t at = all.find("\r\n") + 2;
    while (at < end) {
        const auto eol = all.find("\r\n", at);
        const std::string line = all.substr(at, eol - at);
        const auto colon = line.find(':');
        std::string name = line.substr(0, colon);
        // Header names are case-insensitive. The cast to unsigned char is needed because tolower
        // is undefined for negative values.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        r.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
        at = eol + 2;
    }
    // Everything after the blank line, as received: neither chunks nor compression are undone
    // here.
    r.body = all.substr(end + 4);
    return r;
}

HttpReply Get(std::uint16_t port, const std::string& target, const std::string& extra = "",
              const std::string& method = "GET") {
    // `extra` must consist of whole header lines, each with its own "\r\n", because the blank line
    // follows directly. The target goes in unescaped, so malformed ones reach the server as
    // written.
    return Raw(port, method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n");
}

std::string Gunzip(const std::string& in) {
    z_stream z{};
    // 15 is the largest window and adding 16 makes zlib expect a gzip header and trailer, so a
    // bare deflate stream would fail here.
    EXPECT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
    std::string out;
    char buf[65536];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    int rc = Z_OK;
    // Each round empties one buffer: 100000 bytes come out as 65536 and then 34464. Input that is
    // cut short ends the loop with a code other than Z_STREAM_END, which the check below reports.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
    }
    inflateEnd(&z);
    EXPECT_EQ(rc, Z_STREAM_END);
    return out;
}

void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    // Replaces an existing file, which the tests use to change a page under a running server. The
    // stream is closed at the end of the statement, so a request sent next sees all the bytes.
    std::ofstream(p, std::ios::binary) << bytes;
}

// A web root in a temporary folder, with a secret file beside it that must never be served.
class StaticFilesTest : public ::testing::Test {
protected:
    // Runs before each test, so each has its own folder and server and may change files freely.
    // All files are in place before the server starts.
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "orbit-web-test-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(templ.data()));
        base = templ;
        root = base / "www";
        Write(base / "secret.txt", kSecret);
        // The run of spaces gives gzip something to shrink; the compression test expects the page
        // to come out smaller than it is.
        Write(root / "index.html", "<!doctype html><title>Orbit Breaker</title>" + std::string(600, ' ') + "\n");
        std::string js;
        for (int i = 0; i < 2000; ++i)
            js += "function f" + std::to_string(i) + "() { return " + std::to_string(i) + "; }\n";
        Write(root / "orbit-breaker.js", js);
        // The length 8 is given because the literal begins with a NUL, and without it the string
        // would be empty.
        Write(root / "orbit-breaker.wasm", std::string("\0asm\1\0\0\0", 8) + std::string(4000, '\x01'));
        // A large data file, part text (compresses) and part noise (does not).
        std::string data;
        std::uint32_t x = 12345;
        for (int i = 0; i < 12 << 20; ++i) {
            // A generator with a fixed seed, so the noise is the same on every run. Unsigned
            // overflow wraps by definition, and the top byte is used because the low bits of such
            // a generator repeat quickly.
            x = x * 1103515245u + 12345u;
            // Blocks of 4096 bytes alternate: bytes 0 to 4095 are letters, 4096 to 8191 noise, and
            // so on. The 12582912 bytes make 3072 blocks, half of each kind.
            data += (i / 4096) % 2 ? static_cast<char>(x >> 24) : static_cast<char>('a' + i % 26);
        }
        bigData = data;
        Write(root / "orbit-breaker.data", data);
        Write(root / "art/pic.png", "\x89PNG" + std::string(1000, 'p'));
        Write(root / "music.ogg", "OggS" + std::string(1000, 'o'));
        Write(root / "style.css", "body{margin:0}");
        Write(root / "site.json", "{}");
        Write(root / "favicon.ico", std::string(10, '\0'));
        Write(root / "notes.unknownext", "x");
        Write(root / "README", "no extension");
        Write(root / "sub/index.html", "sub page");
        // This link and the next lead out of the root, one to a file and one to the parent folder.
        // The way through `up` can also come back in by "up/www".
        fs::create_symlink(base / "secret.txt", root / "link.txt");
        fs::create_symlink(base, root / "up");
        fs::create_symlink(root / "index.html", root / "alias.html");  // inside: allowed
        server = std::make_unique<ServerProcess>(nlohmann::json{{"webRoot", root.string()}});
        port = server->Port();
    }
    void TearDown() override {
        // The server stops before its files are removed.
        server.reset();
        std::error_code ec;
        fs::remove_all(base, ec);
    }

    static constexpr const char* kSecret = "TOP-SECRET-OUTSIDE-THE-WEB-ROOT";
    fs::path base, root;
    std::string bigData;
    std::unique_ptr<ServerProcess> server;
    std::uint16_t port = 0;
};

TEST_F(StaticFilesTest, ServesThePageAndItsFilesWithTheirTypes) {
    const HttpReply index = Get(port, "/");
    ASSERT_EQ(index.status, 200);
    EXPECT_EQ(index.body.rfind("<!doctype html>", 0), 0u);
    EXPECT_EQ(index.Header("content-type"), "text/html; charset=utf-8");
    EXPECT_FALSE(index.Header("etag").empty());
    EXPECT_FALSE(index.Header("last-modified").empty());
    // Sent with the plain form too, so that a shared cache keeps the answers for different
    // Accept-Encoding values apart.
    EXPECT_EQ(index.Header("vary"), "Accept-Encoding");

    struct Case {
        const char* target;
        const char* type;
    };
    // Besides the types by extension, the last rows check that a folder with a slash gives its
    // index, a link inside the root is followed, a query is left out of the file name, and "%2D"
    // is read as "-".
    const Case cases[] = {
        {"/index.html", "text/html; charset=utf-8"},
        {"/orbit-breaker.js", "text/javascript; charset=utf-8"},
        {"/orbit-breaker.wasm", "application/wasm"},
        {"/orbit-breaker.data", "application/octet-stream"},
        {"/art/pic.png", "image/png"},
        {"/music.ogg", "audio/ogg"},
        {"/style.css", "text/css; charset=utf-8"},
        {"/site.json", "application/json"},
        {"/favicon.ico", "image/x-icon"},
        {"/notes.unknownext", "application/octet-stream"},
        {"/README", "application/octet-stream"},
        {"/sub/", "text/html; charset=utf-8"},
        {"/alias.html", "text/html; charset=utf-8"},
        {"/index.html?v=3", "text/html; charset=utf-8"},
        {"/orbit%2Dbreaker.js", "text/javascript; charset=utf-8"},
    };
    for (const Case& c : cases) {
        const HttpReply r = Get(port, c.target);
        EXPECT_EQ(r.status, 200) << c.target;
        EXPECT_EQ(r.Header("content-type"), c.type) << c.target;
        EXPECT_TRUE(r.Header("content-encoding").empty()) << c.target << ": not asked for";
    }
    EXPECT_EQ(Get(port, "/sub/").body, "sub page");

    // The large file comes whole; HEAD gives the same length and no body.
    const HttpReply big = Get(port, "/orbit-breaker.data");
    ASSERT_EQ(big.status, 200);
    EXPECT_EQ(big.body.size(), bigData.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two bodies of 12 MB.
    EXPECT_TRUE(big.body == bigData);
    const HttpReply head = Get(port, "/orbit-breaker.data", "", "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.Header("content-length"), std::to_string(bigData.size()));
    EXPECT_TRUE(head.body.empty());
    // The tag belongs to the form of the file and not to the method.
    EXPECT_EQ(head.Header("etag"), big.Header("etag"));

    const HttpReply missing = Get(port, "/nothing-here.js");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(Get(port, "/sub").status, 404);  // a folder is not a file

    // The server's own pages and the rooms still answer on the same port.
    EXPECT_EQ(Get(port, "/health").status, 200);
    TestPlayer p;
    EXPECT_TRUE(p.Connect(server->ClientSettings(), "webby"));
}

TEST_F(StaticFilesTest, CompressesWhatTheBrowserAccepts) {
    // Compressed on the fly (and kept) for text-like files, as the data file.
    for (const char* target : {"/orbit-breaker.js", "/orbit-breaker.data", "/orbit-breaker.wasm", "/"}) {
        // Brotli is offered as well, but there is no .br file beside these yet, so gzip is the
        // expected choice.
        const HttpReply r = Get(port, target, "Accept-Encoding: gzip, deflate, br\r\n");
        ASSERT_EQ(r.status, 200) << target;
        EXPECT_EQ(r.Header("content-encoding"), "gzip") << target;
        EXPECT_EQ(r.Header("vary"), "Accept-Encoding");
        const std::string plain = Gunzip(r.body);
        // The plain form is fetched from the server as well, so the two forms are held against
        // each other.
        EXPECT_EQ(plain, Get(port, target).body) << target;
        EXPECT_LT(r.body.size(), plain.size());
        EXPECT_NE(r.Header("etag"), Get(port, target).Header("etag")) << "each form has its own tag";
    }
    const HttpReply head = Get(port, "/orbit-breaker.data", "Accept-Encoding: gzip\r\n", "HEAD");
    const HttpReply again = Get(port, "/orbit-breaker.data", "Accept-Encoding: gzip\r\n");
    // HEAD must announce the length of the gzip form, not that of the file on disk.
    EXPECT_EQ(head.Header("content-length"), std::to_string(again.body.size()));
    EXPECT_EQ(Gunzip(again.body), bigData);

    // Refused or not offered: sent as it is. Pictures and Ogg are never gzipped again.
    struct Case {
        const char* target;
        const char* accept;
    };
    // A q of 0 refuses gzip outright. The row with br alone gets the plain file only as long as no
    // .br sibling exists, so this loop has to run before the siblings are written.
    const Case plain[] = {{"/orbit-breaker.js", "Accept-Encoding: gzip;q=0, deflate\r\n"},
                          {"/orbit-breaker.js", "Accept-Encoding: identity\r\n"},
                          {"/orbit-breaker.js", "Accept-Encoding: br\r\n"},
                          {"/art/pic.png", "Accept-Encoding: gzip\r\n"},
                          {"/music.ogg", "Accept-Encoding: gzip\r\n"}};
    for (const Case& c : plain) {
        const HttpReply r = Get(port, c.target, c.accept);
        EXPECT_EQ(r.status, 200) << c.target << " " << c.accept;
        EXPECT_TRUE(r.Header("content-encoding").empty()) << c.target << " " << c.accept;
    }
    EXPECT_EQ(Get(port, "/orbit-breaker.js", "Accept-Encoding: *\r\n").Header("content-encoding"), "gzip");

    // Precompressed siblings: br before gzip when both are taken; a stale one is ignored.
    Write(root / "orbit-breaker.js.br", "BROTLI-BYTES");
    // The contents are not real compressed data, so getting them back unchanged proves that the
    // sibling itself was sent and not something the server compressed.
    Write(root / "orbit-breaker.js.gz", "GZIP-BYTES");
    const HttpReply br = Get(port, "/orbit-breaker.js", "Accept-Encoding: gzip, br\r\n");
    EXPECT_EQ(br.Header("content-encoding"), "br");
    EXPECT_EQ(br.body, "BROTLI-BYTES");
    // The type follows the name that was asked for, not the .br ending.
    EXPECT_EQ(br.Header("content-type"), "text/javascript; charset=utf-8");
    const HttpReply gz = Get(port, "/orbit-breaker.js", "Accept-Encoding: gzip\r\n");
    EXPECT_EQ(gz.Header("content-encoding"), "gzip");
    EXPECT_EQ(gz.body, "GZIP-BYTES");
    // One hour before the script's own time makes the sibling stale. The request accepts br only,
    // so the fresh .gz cannot step in and the plain file is expected.
    const auto old = fs::last_write_time(root / "orbit-breaker.js") - std::chrono::hours(1);
    fs::last_write_time(root / "orbit-breaker.js.br", old);
    EXPECT_EQ(Get(port, "/orbit-breaker.js", "Accept-Encoding: br\r\n").Header("content-encoding"), "")
        << "a sibling older than its file is not sent";
}

TEST_F(StaticFilesTest, ConditionalRequestsAnswerNotModified) {
    const HttpReply first = Get(port, "/orbit-breaker.wasm", "Accept-Encoding: gzip\r\n");
    ASSERT_EQ(first.status, 200);
    // This is the tag of the gzip form; the requests below that reuse it differ in whether they
    // accept gzip.
    const std::string etag = first.Header("etag");
    const HttpReply same = Get(port, "/orbit-breaker.wasm", "Accept-Encoding: gzip\r\nIf-None-Match: " + etag + "\r\n");
    EXPECT_EQ(same.status, 304);
    EXPECT_TRUE(same.body.empty());
    EXPECT_EQ(same.Header("etag"), etag);
    // The plain form's tag is another one: a cache holding gzip bytes does not match it.
    EXPECT_EQ(Get(port, "/orbit-breaker.wasm", "If-None-Match: " + etag + "\r\n").status, 200);
    const HttpReply since =
        Get(port, "/orbit-breaker.wasm", "If-Modified-Since: " + first.Header("last-modified") + "\r\n");
    // The date is the server's own Last-Modified sent back, so an equal time has to count as not
    // modified. The 2001 date below is older than the file and gets the full answer.
    EXPECT_EQ(since.status, 304);
    EXPECT_EQ(Get(port, "/orbit-breaker.wasm", "If-Modified-Since: Mon, 01 Jan 2001 00:00:00 GMT\r\n").status, 200);

    // A changed file gets a new tag.
    Write(root / "orbit-breaker.wasm", "changed");
    const HttpReply changed =
        Get(port, "/orbit-breaker.wasm", "Accept-Encoding: gzip\r\nIf-None-Match: " + etag + "\r\n");
    EXPECT_EQ(changed.status, 200);
    // Compared without Gunzip although gzip is accepted: a file of seven bytes is expected to come
    // uncompressed.
    EXPECT_EQ(changed.body, "changed");
}

TEST_F(StaticFilesTest, OnlyGetAndHeadAreServed) {
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS", "TRACE"}) {
        // The zero length tells the server that no body follows, so it need not wait for one.
        const HttpReply r = Get(port, "/index.html", "Content-Length: 0\r\n", method);
        EXPECT_EQ(r.status, 405) << method;
        EXPECT_EQ(r.Header("allow"), "GET, HEAD") << method;
        // The page contains "doctype", so finding it would mean that the file was sent along with
        // the refusal.
        EXPECT_EQ(r.body.find("doctype"), std::string::npos) << method;
    }
    const HttpReply head = Get(port, "/", "", "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
    EXPECT_EQ(head.Header("content-length"), std::to_string(Get(port, "/").body.size()));
}

TEST_F(StaticFilesTest, NoPathLeavesTheWebRoot) {
    const std::string absolute = (base / "secret.txt").string();
    // The targets climb with plain, percent-encoded and mixed dots, slashes and backslashes, then
    // come NULs, broken escapes, forms without a leading slash, and the links out of the root.
    // Some, such as "/./index.html", would name a file inside the root and must still not be
    // served.
    const char* attacks[] = {
        "/../secret.txt",
        "/..",
        "/./index.html",
        "/sub/../../secret.txt",
        "/%2e%2e/secret.txt",
        "/%2E%2E/secret.txt",
        "/.%2e/secret.txt",
        "/%2e%2e%2fsecret.txt",
        "/..%2fsecret.txt",
        "/..%2Fsecret.txt",
        "/sub%2f..%2f..%2fsecret.txt",
        "/%252e%252e/secret.txt",  // double-encoded: a strange name inside the root, not a way out
        "/..\\secret.txt",
        "/%5c..%5csecret.txt",
        "/..%5Csecret.txt",
        "/index.html%00.png",
        "/%00",
        "/%",
        "/%zz",
        "//secret.txt",
        "http://127.0.0.1/../secret.txt",
        "*",
        "secret.txt",
        "/link.txt",
        "/up/secret.txt",
        "/up/www/../secret.txt",
    };
    for (const char* target : attacks) {
        const HttpReply r = Get(port, target);
        EXPECT_NE(r.status, 200) << target;
        EXPECT_EQ(r.body.find(kSecret), std::string::npos) << target;
        // Closing without an answer leaves the status at 0 and is accepted; an answer has to be
        // 400 or 404, so a 500 or a redirect fails.
        if (r.status) {
            EXPECT_TRUE(r.status == 400 || r.status == 404) << target << ": " << r.status;
        }
    }
    const std::string absoluteTarget = "/" + absolute;  // "//tmp/...": empty first segment
    EXPECT_NE(Get(port, absoluteTarget).status, 200);
    // Dropping the leading slash of the absolute path leaves a single one in the target, so it is
    // an ordinary name that does not exist below the root.
    EXPECT_EQ(Get(port, "/" + absolute.substr(1)).status, 404);  // looked up under the root
    // Raw bytes the parser sees: a NUL and a space in the target.
    const char nul[] = "GET /..\0/secret.txt HTTP/1.1\r\nHost: x\r\n\r\n";
    // The explicit length keeps the NUL inside the request and drops only the literal's own
    // terminator; built from the pointer alone, the string would end at "GET /..".
    EXPECT_NE(Raw(port, std::string(nul, sizeof nul - 1)).status, 200);
    // The link that stays inside still works.
    EXPECT_EQ(Get(port, "/up/www/index.html").status, 200);
}

}  // namespace
}  // namespace ob::test
