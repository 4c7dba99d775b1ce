// The error of the object-file codec: damaged, truncated or unsupported input on reading, a graph
// that cannot be written, or a stored object that does not match the expected record.
#pragma once

#include <stdexcept>
#include <string>

namespace ob::nrbf {

class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace ob::nrbf
