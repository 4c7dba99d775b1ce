// The object streams written by the .NET runtime that the codec is tested against.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestDriver.h"

namespace ob::test {

inline std::filesystem::path NrbfFixtureDir() { return SourceDir() / "tests/data/fixtures/nrbf"; }

inline std::string ReadFixture(const std::string& relative) {
    std::ifstream in(NrbfFixtureDir() / relative, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every stream cut at its message end (the originals with stale bytes are under tvarney/raw/).
inline const std::vector<std::string>& NrbfFixtures() {
    static const std::vector<std::string> files = {
        "dotnet-runtime/boxed_int32_max.bin",
        "dotnet-runtime/boxed_single_max.bin",
        "dotnet-runtime/dictionary_string_string_a1_b2.bin",
        "dotnet-runtime/hashset_int_5_7_9.bin",
        "dotnet-runtime/hashset_int_empty.bin",
        "dotnet-runtime/int32_array_1_to_5.bin",
        "dotnet-runtime/list_int_5_7_9.bin",
        "dotnet-runtime/string_array_hello_world.bin",
        "dotnet-runtime/string_c.bin",
        "other/list_string_one_guid.bin",
        "tvarney/binary_arrays.dat",
        "tvarney/empty_string.dat",
        "tvarney/game_data.dat",
        "tvarney/primitive_arrays.dat",
        "tvarney/primitives.dat",
        "tvarney/string_array.dat",
    };
    return files;
}

}  // namespace ob::test
