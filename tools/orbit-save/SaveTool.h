// orbit-save's work as a library: read every save file of a game data folder as JSON, and change
// chosen fields through the game's own record classes, written atomically as the game writes them.
// The command-line tool and tests (which set gold or tokens up front) call the same functions.
// Table look-ups (known characters, planets, decoration items) use the asset root of
// ob::Resources; set it before calling Set. Not thread-safe (the game's log and resource root).
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace ob::savetool {

// A refused request: an unknown field, a bad value, an unreadable file. Nothing was written.
class SaveToolError : public std::runtime_error {
public:
    explicit SaveToolError(const std::string& what) : std::runtime_error(what) {}
};

// Every save file of the folder by file name ("PlayerData", "PlanetDeco", "QuestData",
// "DailyData", "Option"), each an object with the stored class's field names; a missing (or
// empty) file is null. Unreadable files are listed under "unreadable" (file name to reason).
// Reads only: never creates, moves or changes a file. Raises SaveToolError for a missing folder.
nlohmann::ordered_json Show(const std::filesystem::path& dataDir);

// One "FIELD=VALUE" change. FIELD is a stored field name ("gold", "nickName",
// "openedCharacterHash", "recordData.maximumScore", ...) or FILE.FIELD where a name is in more
// than one file ("DailyData.gold"); unqualified names are looked up in PlayerData, then
// PlanetDeco, DailyData and Option. Lists are comma-separated numbers.
struct Assignment {
    std::string field;
    std::string value;
};
// "FIELD=VALUE"; raises SaveToolError without an '='.
Assignment ParseAssignment(const std::string& text);

// The settable fields with a one-line description each, for the tool's help.
std::vector<std::pair<std::string, std::string>> SettableFields();

// Applies every change or none: all are checked first (known field, value in range, numbers
// known to the tables, placed items owned and one per location), then the changed files are
// written atomically. Missing files start from the game's defaults; an unreadable file that a
// change needs is refused (it may still hold a player's progress). Raises SaveToolError.
// Returns the names of the files written.
std::vector<std::string> Set(const std::filesystem::path& dataDir, const std::vector<Assignment>& changes);

}  // namespace ob::savetool
