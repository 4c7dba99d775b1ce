// Saves and loads one stored record per file in the binary object format (MS-NRBF), at
// "{dataPath}/{fileName}" in the persistent data folder. Never raises: failures go to the
// development log with the texts the game has always used, and a load that fails returns none.
// Saves replace the file atomically; an unreadable file is moved aside before anything can
// overwrite it, so no failed load ever destroys a player's record.
//
// A stored class T provides `void ToNrbf(nrbf::GraphBuilder&) const` (sets the graph's root) and
// `static T FromNrbf(const nrbf::Graph&)` (raises nrbf::FormatError when the graph does not hold
// a T).
#pragma once

#include <concepts>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "data/nrbf/FormatError.h"
#include "data/nrbf/Graph.h"
#include "data/nrbf/GraphBuilder.h"
#include "data/nrbf/Reader.h"
#include "data/nrbf/Writer.h"
#include "platform/core/Event.h"

namespace ob {

template <class T>
concept StoredRecord = requires(const T& t, nrbf::GraphBuilder& b, const nrbf::Graph& g) {
    {t.ToNrbf(b)};
    { T::FromNrbf(g) } -> std::same_as<T>;
};

class BinaryStream {
public:
    // "{dataPath}/{fileName}".
    static std::filesystem::path FilePath(const std::filesystem::path& dataPath, std::string_view fileName) {
        return dataPath / std::string(fileName);
    }

    template <StoredRecord T>
    static std::string Encode(const T& target) {
        nrbf::Graph graph;
        nrbf::GraphBuilder builder(graph);
        target.ToNrbf(builder);
        return nrbf::Writer::Write(graph);
    }

    // Raises nrbf::FormatError.
    template <StoredRecord T>
    static T Decode(std::string_view bytes) {
        return T::FromNrbf(nrbf::Reader::Read(bytes));
    }

    // True when the file now holds the record. While an engine runs, the write is gathered and
    // done after the frame, off the main thread (a file saved several times in a frame is written
    // once, with the last record; see FrameWrites): the result is then true and a failure is told
    // through SaveFailed at the end of a later frame.
    template <StoredRecord T>
    static bool Save(const T& target, const std::filesystem::path& dataPath, std::string_view fileName) {
        std::string bytes;
        try {
            bytes = Encode(target);
        } catch (const std::exception& e) {
            ReportSaveFailure(false, e.what());
            return false;
        }
        return SaveBytes(bytes, dataPath, fileName);
    }

    template <StoredRecord T>
    static std::optional<T> Load(const std::filesystem::path& dataPath, std::string_view fileName) {
        std::string bytes;
        if (!LoadBytes(dataPath, fileName, bytes)) return std::nullopt;
        try {
            return Decode<T>(bytes);
        } catch (const std::exception& e) {
            ReportLoadFailure(dataPath, fileName, e.what());
            return std::nullopt;
        }
    }

    // A save that fails (a full disk) is kept and tried again at every later save, of any file,
    // until it is written; the newer content of the same file replaces it. The first failure
    // after everything was saved raises SaveFailed once (the game tells the player); it is
    // raised again only after the kept saves were written. Main thread only.
    static Event<>& SaveFailed();
    // Whether a failed save is still waiting to be written.
    static bool HasUnsaved();
    // Forgets the kept saves (tests that start over in a new folder).
    static void ForgetUnsaved();

    // The byte-level steps of Save and Load, for callers with bytes of their own.
    static bool SaveBytes(std::string_view bytes, const std::filesystem::path& dataPath, std::string_view fileName);
    // Reads the whole file, creating an empty one when it is missing; false (reported) on failure.
    static bool LoadBytes(const std::filesystem::path& dataPath, std::string_view fileName, std::string& bytes);

private:
    static void ReportSaveFailure(bool accessRights, const std::string& what);
    // After a write of `file`: keeps a failed one for later, retries the kept ones, tells once.
    static void Settle(const std::filesystem::path& file, std::string_view bytes, bool saved, const std::error_code& ec,
                       const std::string& message);
    // Reports the failure and moves the file aside (an empty one too).
    static void ReportLoadFailure(const std::filesystem::path& dataPath, std::string_view fileName,
                                  const std::string& what);
};

}  // namespace ob
