/*
 * Edits an in-memory copy of the file's text at a moving position and writes the whole of it out
 * on closing.
 */
#include "data/TextFileWriter.h"

#include <algorithm>
#include <utility>

#include "data/CSVError.h"
#include "platform/io/AtomicFile.h"

namespace ob {

TextFileWriter::TextFileWriter(std::filesystem::path file, std::string content, std::size_t position)
    : _file(std::move(file)),
      _content(std::move(content)),
      _position(std::min(position, _content.size())),
      _open(true) {}

TextFileWriter::TextFileWriter(TextFileWriter&& o) noexcept
    : _file(std::move(o._file)), _content(std::move(o._content)), _position(o._position), _open(o._open) {
    // The source is closed, so only one writer can still replace the file.
    o._open = false;
}

TextFileWriter& TextFileWriter::operator=(TextFileWriter&& o) noexcept {
    if (this != &o) {
        _file = std::move(o._file);
        _content = std::move(o._content);
        _position = o._position;
        _open = o._open;
        o._open = false;
    }
    return *this;
}

void TextFileWriter::Write(std::string_view text) {
    if (!_open) throw CSVError("write to a closed file " + _file.string());
    // With "abcdef" at position 4, writing "xyz" overlaps 2 characters: "ef" becomes "xy", "z" is
    // appended and the position moves to 7.
    const std::size_t overlap = std::min(text.size(), _content.size() - _position);
    _content.replace(_position, overlap, text.data(), overlap);
    _content.append(text.data() + overlap, text.size() - overlap);
    _position += text.size();
}

void TextFileWriter::WriteLine(std::string_view text) {
    Write(text);
    Write("\n");
}

void TextFileWriter::Close() {
    if (!_open) return;
    // Cleared before the write, so after a failure a second Close does nothing rather than trying
    // again.
    _open = false;
    std::string message;
    if (!AtomicFile::Write(_file, _content, nullptr, &message)) throw CSVError(message);
}

}  // namespace ob
