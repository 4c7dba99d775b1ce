// The error raised by the comma-separated readers and writers: a defect of a table resource
// (duplicate key, missing column) or a failed file operation. The text names the table, the line
// and the column where it can.
#pragma once

#include <stdexcept>
#include <string>

namespace ob {

class CSVError : public std::runtime_error {
public:
    explicit CSVError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace ob
