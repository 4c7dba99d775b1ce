// The files of the browser build, served by orbit-server from one folder (--web-root), so the
// game page and its rooms come from one origin. GET and HEAD only; nothing outside the folder
// (the path is checked before and after resolving links); a precompressed FILE.br / FILE.gz
// sibling is sent when the browser takes it, else text-like files are gzipped once and kept;
// ETag and Last-Modified let a reload cost a 304. Thread-safe.
#pragma once

#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ob {

class StaticFiles {
public:
    // `root` must be a folder; false with a message when it is not.
    bool Open(const std::string& root, std::string& error);
    bool Enabled() const { return !_root.empty(); }

    // What the answer to one request is: a status, its headers and where the body comes from.
    struct Reply {
        int status = 404;
        std::string contentType = "text/plain";
        std::string contentEncoding;  // "", "gzip" or "br"
        std::string etag, lastModified, cacheControl, allow;
        bool vary = false;
        std::string file;                         // body read from this file ...
        std::shared_ptr<const std::string> data;  // ... or held in memory
        std::uint64_t size = 0;
        bool headOnly = false;
    };
    Reply Resolve(std::string_view method, std::string_view target, std::string_view acceptEncoding,
                  std::string_view ifNoneMatch, std::string_view ifModifiedSince);

    // Answers the request on the stream and closes it afterwards.
    void Answer(boost::beast::tcp_stream&& stream,
                const boost::beast::http::request<boost::beast::http::string_body>& r);

    // The request target as a path under the root ("" for the root itself), or false when it
    // is malformed or leaves the root: encoded separators, "." and "..", empty segments,
    // backslashes, control characters, anything but an origin-form target.
    static bool RelativePath(std::string_view target, std::string& out);
    static std::string MimeType(std::string_view path);
    // Whether gzip pays for this type (pictures and Ogg are compressed already).
    static bool Compressible(std::string_view path);
    // Which of gzip / br the Accept-Encoding value allows (q=0 refuses).
    static bool Accepts(std::string_view acceptEncoding, std::string_view coding);

    // Compressed bytes kept for files without a precompressed sibling.
    static constexpr std::size_t kCacheBytes = 192u << 20;

private:
    // Resolves a path under the root to a regular file, links followed; false when it is not
    // one or it lies outside.
    bool Inside(const std::string& path, std::string& real) const;
    std::shared_ptr<const std::string> Gzipped(const std::string& real, std::uint64_t size, std::int64_t mtimeNs);

    std::string _root;  // canonical, without a trailing slash
    struct Cached {
        std::uint64_t size;
        std::int64_t mtimeNs;
        std::shared_ptr<const std::string> gz;
        std::list<std::string>::iterator lru;
    };
    std::mutex _mutex;
    std::unordered_map<std::string, Cached> _cache;
    std::list<std::string> _lru;  // most recent first
    std::size_t _cachedBytes = 0;
};

}  // namespace ob
