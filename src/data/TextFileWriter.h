// The UTF-8 text writer that CSVStream::Open hands out. Text is collected in memory and the file
// is replaced in one atomic step when the writer is closed, so a crash mid-write never leaves a
// torn file. A writer destroyed without Close writes nothing.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace ob {

// How a file is opened, as the stream operations name the modes.
enum class FileMode {
    CreateNew = 1,     // a new file; an existing one is an error
    Create = 2,        // a new file, or an existing one emptied
    Open = 3,          // an existing file, written from its start without emptying it
    OpenOrCreate = 4,  // as Open, creating a missing file
    Truncate = 5,      // an existing file, emptied
    Append = 6,        // written after the existing content, creating a missing file
};

class TextFileWriter {
public:
    TextFileWriter() = default;
    // `content` is the file's text at opening; writing starts at `position` and overwrites.
    TextFileWriter(std::filesystem::path file, std::string content, std::size_t position);
    TextFileWriter(TextFileWriter&& o) noexcept;
    TextFileWriter& operator=(TextFileWriter&& o) noexcept;
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;
    ~TextFileWriter() = default;

    bool IsOpen() const { return _open; }
    const std::filesystem::path& Path() const { return _file; }

    void Write(std::string_view text);
    // The text and a single line feed.
    void WriteLine(std::string_view text);
    // Replaces the file with what was written; a CSVError when that fails. Closing twice is harmless.
    void Close();

private:
    std::filesystem::path _file;
    std::string _content;
    std::size_t _position = 0;
    bool _open = false;
};

}  // namespace ob
