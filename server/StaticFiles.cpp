/*
 * Answers GET and HEAD requests with files from one folder tree. Open must fix the resolved root
 * first; Answer then hands the request's method, target and headers to Resolve, which decodes the
 * path, checks that the file lies under the root, picks an encoding and decides whether the
 * client's copy is still current. The Reply names a file to stream or holds bytes in memory, and
 * Answer gives it to a Sender with the fitting body type, which owns the connection until the
 * write ends. Gzip copies made on the fly are shared between requests through a cache under a
 * mutex.
 */
#include "StaticFiles.h"

#include <sys/stat.h>
#include <zlib.h>

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <vector>

namespace ob {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

namespace {

// Value of one hex digit, or -1 so that RelativePath can refuse a malformed escape.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is defined only for unsigned char values and EOF; a plain char above 0x7f may be
    // negative.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string HttpDate(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    // Fixed tables keep the names English, as HTTP dates require, whatever the locale.
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[tm.tm_wday], tm.tm_mday,
                  months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

bool ParseHttpDate(std::string_view s, std::time_t& out) {
    std::tm tm{};
    const std::string str(s);
    const char* end = strptime(str.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
    // Text left over after "GMT" makes the date invalid; Resolve then answers as if the file had
    // changed.
    if (!end || *end != '\0') return false;
    // timegm reads the fields as UTC; mktime would shift them by the server's time zone.
    out = timegm(&tm);
    return true;
}

bool StatFile(const std::string& path, struct stat& st) {
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::int64_t MtimeNs(const struct stat& st) {
    // Nanoseconds tell apart two saves within one second, both in the ETag and in the gzip cache:
    // 2 s and 5 ns give 2000000005.
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Weak comparison of an If-None-Match list against one tag, as a GET may use.
bool EtagMatches(std::string_view list, std::string_view etag) {
    // Dropping W/ on both sides lets W/"10-5" match "10-5"; the quotes stay part of the compared
    // text.
    auto strip = [](std::string_view t) {
        t = Trim(t);
        if (t.substr(0, 2) == "W/") t.remove_prefix(2);
        return t;
    };
    const std::string_view want = strip(etag);
    while (!list.empty()) {
        const auto comma = list.find(',');
        const std::string_view one = strip(list.substr(0, comma));
        if (one == "*" || one == want) return true;
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return false;
}

bool GzipBytes(const std::string& in, std::string& out) {
    z_stream z{};
    // 15 + 16: a gzip wrapper, which is what Content-Encoding: gzip means.
    if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete;
    // the string is then cut to the bytes really written.
    out.resize(deflateBound(&z, in.size()));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

// One answer on its way out; keeps the stream and the body alive until written.
template <class Body>
class Sender : public std::enable_shared_from_this<Sender<Body>> {
public:
    // `keep` owns the bytes a span body merely points to. File and empty bodies need no such owner
    // and pass null.
    Sender(beast::tcp_stream&& stream, std::shared_ptr<const std::string> keep)
        : _stream(std::move(stream)), _keep(std::move(keep)) {}
    http::response<Body>& Response() { return _response; }
    void Send() {
        // A phone on a slow line may take minutes for the data file.
        _stream.expires_after(std::chrono::minutes(10));
        // The shared pointer in the handler keeps the stream, headers and body alive during the
        // write. Its outcome is not examined: either way the sending side is shut down, and the
        // socket closes with the last reference.
        http::async_write(_stream, _response, [self = this->shared_from_this()](beast::error_code, std::size_t) {
            beast::error_code ignored;
            self->_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

private:
    beast::tcp_stream _stream;
    std::shared_ptr<const std::string> _keep;
    http::response<Body> _response;
};

template <class Body>
void SetHeaders(http::response<Body>& res, const StaticFiles::Reply& r, unsigned version) {
    res.result(static_cast<http::status>(r.status));
    res.version(version);
    // Each connection carries one answer, as Sender shuts down the sending side after it.
    res.keep_alive(false);
    res.set(http::field::server, "orbit-server");
    res.set(http::field::content_type, r.contentType);
    if (!r.contentEncoding.empty()) res.set(http::field::content_encoding, r.contentEncoding);
    if (r.vary) res.set(http::field::vary, "Accept-Encoding");
    if (!r.etag.empty()) res.set(http::field::etag, r.etag);
    if (!r.lastModified.empty()) res.set(http::field::last_modified, r.lastModified);
    if (!r.cacheControl.empty()) res.set(http::field::cache_control, r.cacheControl);
    if (!r.allow.empty()) res.set(http::field::allow, r.allow);
}

}  // namespace

// The root is kept in resolved form because Inside compares it as text with other realpath
// results; a root reached through a link would otherwise match nothing.
bool StaticFiles::Open(const std::string& root, std::string& error) {
    char* real = ::realpath(root.c_str(), nullptr);
    struct stat st {};
    if (!real || ::stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::free(real);
        error = "web root " + root + " is not a folder";
        return false;
    }
    _root = real;
    std::free(real);
    while (_root.size() > 1 && _root.back() == '/') _root.pop_back();
    return true;
}

// Turns a request target into a path relative to the root: "/a%20b/?v=1" gives "a b/", and "/"
// gives an empty string. The segment checks run on the decoded text, so "%2e%2e" is refused like
// "..". On refusal `out` is left empty.
bool StaticFiles::RelativePath(std::string_view target, std::string& out) {
    out.clear();
    const auto query = target.find_first_of("?#");
    std::string_view path = target.substr(0, query);
    if (path.empty() || path.front() != '/') return false;  // "*", "http://host/...": not ours
    path.remove_prefix(1);
    std::string decoded;
    for (std::size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (c == '%') {
            // Both digits must be present: for "%4", i + 2 is 2 and so is the size, which is
            // refused.
            if (i + 2 >= path.size()) return false;
            const int hi = Hex(path[i + 1]), lo = Hex(path[i + 2]);
            if (hi < 0 || lo < 0) return false;
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
            // An encoded separator would make one segment look like two.
            if (c == '/') return false;
        }
        // The control range includes a decoded %00, which would cut the path short in the C calls
        // that receive it.
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
        decoded += c;
    }
    // Each segment: not empty (no "//", no absolute path behind the slash), not "." or "..".
    std::string_view rest = decoded;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view seg = rest.substr(0, slash);
        if (seg.empty() || seg == "." || seg == "..") return false;
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
        if (rest.empty()) break;  // a trailing slash names a folder
    }
    out = decoded;
    return true;
}

std::string StaticFiles::MimeType(std::string_view path) {
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    // A dot before the last slash belongs to a folder, so "v1.2/readme" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return "application/octet-stream";
    const std::string ext = Lower(path.substr(dot + 1));
    struct Type {
        const char* ext;
        const char* type;
    };
    static const Type types[] = {
        {"html", "text/html; charset=utf-8"},
        {"htm", "text/html; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"mjs", "text/javascript; charset=utf-8"},
        {"wasm", "application/wasm"},
        {"data", "application/octet-stream"},
        {"png", "image/png"},
        {"ogg", "audio/ogg"},
        {"json", "application/json"},
        {"css", "text/css; charset=utf-8"},
        {"ico", "image/x-icon"},
        {"svg", "image/svg+xml"},
        {"txt", "text/plain; charset=utf-8"},
        {"webmanifest", "application/manifest+json"},
    };
    for (const Type& t : types)
        if (ext == t.ext) return t.type;
    return "application/octet-stream";
}

// Tells Resolve which files are worth compressing on the fly; png and ogg are compressed formats
// already and are left out.
bool StaticFiles::Compressible(std::string_view path) {
    const std::string type = MimeType(path);
    if (type.rfind("text/", 0) == 0) return true;
    const auto dot = path.rfind('.');
    const std::string ext = dot == std::string_view::npos ? std::string() : Lower(path.substr(dot + 1));
    return ext == "wasm" || ext == "data" || ext == "json" || ext == "svg" || ext == "ico" || ext == "webmanifest";
}

// An entry naming the coding decides at once, wherever it stands; "*" counts only when the whole
// list has no such entry. So "*, gzip;q=0" refuses gzip but accepts br, and an empty header
// accepts nothing.
bool StaticFiles::Accepts(std::string_view acceptEncoding, std::string_view coding) {
    bool star = false, starSeen = false;
    std::string_view list = acceptEncoding;
    while (!list.empty()) {
        const auto comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        // Without a q parameter a coding has full weight. Weights are not ranked here: zero
        // refuses, anything above accepts.
        double q = 1;
        const auto semi = item.find(';');
        if (semi != std::string_view::npos) {
            std::string_view param = Trim(item.substr(semi + 1));
            if (param.size() > 2 && (param[0] == 'q' || param[0] == 'Q') && param[1] == '=')
                q = std::strtod(std::string(param.substr(2)).c_str(), nullptr);
            item = item.substr(0, semi);
        }
        const std::string name = Lower(Trim(item));
        if (name == coding) return q > 0;
        if (name == "*") {
            starSeen = true;
            star = q > 0;
        }
    }
    return starSeen && star;
}

// Resolves the links in `path` and accepts only a regular file below the root; a missing file
// already fails in realpath. With the root "/srv/web", "/srv/web2/a" shares the prefix but is
// refused for the "2" where a slash must stand.
bool StaticFiles::Inside(const std::string& path, std::string& real) const {
    char* r = ::realpath(path.c_str(), nullptr);
    if (!r) return false;
    real = r;
    std::free(r);
    // The resolved file must still be under the root: a link may point anywhere.
    if (real.size() <= _root.size() || real.compare(0, _root.size(), _root) != 0 ||
        (_root != "/" && real[_root.size()] != '/'))
        return false;
    struct stat st {};
    return StatFile(real, st);
}

// Returns the gzip form of a file, from the cache while its size and modification time still
// match. Null tells Resolve to send the plain file: it could not be read or compressed, or did not
// get smaller.
std::shared_ptr<const std::string> StaticFiles::Gzipped(const std::string& real, std::uint64_t size,
                                                        std::int64_t mtimeNs) {
    {
        // The lock is released before reading and compressing, so one large file does not hold up
        // other threads. Two requests may therefore compress the same file at the same time.
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _cache.find(real);
        if (it != _cache.end()) {
            if (it->second.size == size && it->second.mtimeNs == mtimeNs) {
                // splice moves the node to the front without invalidating the iterator the entry
                // stores.
                _lru.splice(_lru.begin(), _lru, it->second.lru);
                return it->second.gz;
            }
            // The file has changed. Byte count, list and map must agree, so the old entry leaves
            // all three.
            _cachedBytes -= it->second.gz->size();
            _lru.erase(it->second.lru);
            _cache.erase(it);
        }
    }
    std::ifstream in(real, std::ios::binary);
    std::string raw(static_cast<std::size_t>(size), '\0');
    // A file that shrank since its stat ends in a short read and is not cached with padding.
    if (!in.read(raw.data(), static_cast<std::streamsize>(raw.size()))) return nullptr;
    auto gz = std::make_shared<std::string>();
    if (!GzipBytes(raw, *gz)) return nullptr;
    if (gz->size() >= raw.size()) return nullptr;  // no gain: send it as it is
    std::lock_guard<std::mutex> lock(_mutex);
    // A result bigger than the whole cache is not stored, as it would push out everything else. If
    // another thread stored this path meanwhile, its entry stays and this copy serves one request.
    if (gz->size() > kCacheBytes || _cache.count(real)) return gz;
    // The back of the list is the least recently used. Answers still being sent hold their own
    // shared pointer, so eviction does not free bytes under them.
    while (_cachedBytes + gz->size() > kCacheBytes && !_lru.empty()) {
        auto old = _cache.find(_lru.back());
        _cachedBytes -= old->second.gz->size();
        _cache.erase(old);
        _lru.pop_back();
    }
    _lru.push_front(real);
    // The entry records its list position, so the path must be in the list first.
    _cache.emplace(real, Cached{size, mtimeNs, gz, _lru.begin()});
    _cachedBytes += gz->size();
    return gz;
}

// Decides the whole answer without touching the connection. Failures return early with a short
// text in `data`; a success sets `file`, or `data` for a gzip copy from memory, and Answer chooses
// the body by which one is filled.
StaticFiles::Reply StaticFiles::Resolve(std::string_view method, std::string_view target,
                                        std::string_view acceptEncoding, std::string_view ifNoneMatch,
                                        std::string_view ifModifiedSince) {
    Reply r;
    if (method != "GET" && method != "HEAD") {
        r.status = 405;
        r.allow = "GET, HEAD";
        r.data = std::make_shared<const std::string>("only GET and HEAD are served\n");
        r.size = r.data->size();
        return r;
    }
    r.headOnly = method == "HEAD";
    std::string rel;
    if (!RelativePath(target, rel)) {
        r.status = 400;
        r.data = std::make_shared<const std::string>("bad path\n");
        r.size = r.data->size();
        return r;
    }
    // "docs/" becomes "docs/index.html"; "docs" without the slash is a folder, fails the
    // regular-file test and gets 404.
    if (rel.empty() || rel.back() == '/') rel += "index.html";
    std::string real;
    struct stat st {};
    if (!Inside(_root + "/" + rel, real) || !StatFile(real, st)) {
        r.status = 404;
        r.data = std::make_shared<const std::string>("not found\n");
        r.size = r.data->size();
        return r;
    }
    // Taken from the file itself before a sibling is chosen, so app.js sent as app.js.br is still
    // labelled JavaScript.
    r.contentType = MimeType(real);
    r.cacheControl = "no-cache";  // cached, but checked against the ETag on each use
    r.vary = true;
    // Each encoding needs its own tag, so the coding is appended below: 1200 bytes changed at 5 s
    // give "1200-5000000000", and "1200-5000000000-br" for the brotli form.
    std::string tag = std::to_string(st.st_size) + "-" + std::to_string(MtimeNs(st));
    r.lastModified = HttpDate(st.st_mtim.tv_sec);
    r.file = real;
    r.size = static_cast<std::uint64_t>(st.st_size);

    // A precompressed sibling wins when the browser takes it and it is not older than the file.
    bool encoded = false;
    // br comes first and wins when both are accepted, whatever their weights.
    for (const char* coding : {"br", "gzip"}) {
        if (!Accepts(acceptEncoding, coding)) continue;
        const std::string sibling = real + (std::string_view(coding) == "br" ? ".br" : ".gz");
        std::string siblingReal;
        struct stat sst {};
        // The sibling may itself be a link, so it passes the same root check. An older one is
        // skipped because it may hold previous content.
        if (Inside(sibling, siblingReal) && StatFile(siblingReal, sst) && MtimeNs(sst) >= MtimeNs(st)) {
            r.contentEncoding = coding;
            r.file = siblingReal;
            r.size = static_cast<std::uint64_t>(sst.st_size);
            tag += std::string("-") + coding;
            encoded = true;
            break;
        }
    }
    if (!encoded && Compressible(real) && st.st_size >= 256 && Accepts(acceptEncoding, "gzip")) {
        if (auto gz = Gzipped(real, static_cast<std::uint64_t>(st.st_size), MtimeNs(st))) {
            r.contentEncoding = "gzip";
            // An empty `file` makes Answer send the bytes in memory.
            r.file.clear();
            r.data = std::move(gz);
            r.size = r.data->size();
            tag += "-gzip";
        }
    }
    r.etag = "\"" + tag + "\"";
    bool notModified = false;
    if (!ifNoneMatch.empty()) {
        // The tag takes precedence: the date is looked at only when no If-None-Match was sent.
        notModified = EtagMatches(ifNoneMatch, r.etag);
    } else if (!ifModifiedSince.empty()) {
        std::time_t since = 0;
        // HTTP dates have whole seconds, so the nanoseconds are left out; counting them would make
        // a file look newer than its own Last-Modified.
        notModified = ParseHttpDate(Trim(ifModifiedSince), since) && st.st_mtim.tv_sec <= since;
    }
    if (notModified) {
        // The validators and cache headers set above stay in the 304; only the body goes, and
        // headOnly selects the empty one.
        r.status = 304;
        r.file.clear();
        r.data.reset();
        r.size = 0;
        r.headOnly = true;
        return r;
    }
    r.status = 200;
    return r;
}

void StaticFiles::Answer(beast::tcp_stream&& stream, const http::request<http::string_body>& request) {
    auto view = [](beast::string_view v) { return std::string_view(v.data(), v.size()); };
    const Reply r =
        Resolve(view(request.method_string()), view(request.target()), view(request[http::field::accept_encoding]),
                view(request[http::field::if_none_match]), view(request[http::field::if_modified_since]));
    if (r.headOnly) {
        auto s = std::make_shared<Sender<http::empty_body>>(std::move(stream), nullptr);
        SetHeaders(s->Response(), r, request.version());
        // HEAD tells the length a GET would get; a 304 has none.
        if (r.status != 304) s->Response().content_length(r.size);
        s->Send();
    } else if (!r.file.empty()) {
        beast::error_code ec;
        http::file_body::value_type body;
        // Opened before a Sender takes the stream: the file may have vanished since Resolve, and
        // the stream is still free for an error answer.
        body.open(r.file.c_str(), beast::file_mode::scan, ec);
        if (ec) {
            Reply gone;
            gone.data = std::make_shared<const std::string>("not found\n");
            // `gone` ends with this block while the write is still running, so the Sender shares
            // ownership of the text.
            auto s = std::make_shared<Sender<http::span_body<const char>>>(std::move(stream), gone.data);
            SetHeaders(s->Response(), gone, request.version());
            s->Response().body() = http::span_body<const char>::value_type(gone.data->data(), gone.data->size());
            s->Response().prepare_payload();
            s->Send();
            return;
        }
        auto s = std::make_shared<Sender<http::file_body>>(std::move(stream), nullptr);
        SetHeaders(s->Response(), r, request.version());
        s->Response().body() = std::move(body);
        // The length comes from the file as opened here, not from the size Resolve saw.
        s->Response().prepare_payload();
        s->Send();
    } else {
        // Error texts and gzip copies from memory are sent here; r.data is passed along to outlive
        // `r`.
        auto s = std::make_shared<Sender<http::span_body<const char>>>(std::move(stream), r.data);
        SetHeaders(s->Response(), r, request.version());
        if (r.data) s->Response().body() = http::span_body<const char>::value_type(r.data->data(), r.data->size());
        s->Response().prepare_payload();
        s->Send();
    }
}

}  // namespace ob
