// The option settings (file "Option.csv" in the persistent data folder): music and effect volume
// (0 to 100), vibration and the text language as a system-language code (23 Korean; any other
// code shows English). Lines are "Key,Value" under a "Key,Value" header.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/CSVObject.h"
#include "data/DataForm.h"

namespace ob {

// The engine's system-language codes that the game uses, and the rule for shown texts.
struct LanguageCode {
    static constexpr int32_t English = 10;
    static constexpr int32_t Korean = 23;
    static bool IsKorean(int32_t code) { return code == Korean; }
    // The code of a system language by its name ("Korean", "English", "Japanese"...); unknown
    // names give English.
    static int32_t FromSystemLanguage(std::string_view name);
};

// A defect of the option file: a line without a comma, a key given twice, a missing key or a
// value that does not parse.
class OptionFormatError : public std::runtime_error {
public:
    explicit OptionFormatError(const std::string& what) : std::runtime_error(what) {}
};

class OptionData : public DataForm {
public:
    static constexpr const char* FileName = "Option";

    OptionData() = default;
    // Reads "BGM", "SFX", "Vibration" and "Language"; raises OptionFormatError.
    explicit OptionData(const std::map<std::string, std::string>& map);

    int32_t bgmVolume = 100;
    int32_t sfxVolume = 100;
    bool vibration = true;
    int32_t language = LanguageCode::English;

    bool operator==(const OptionData&) const = default;

    // The lines of the file (header first) as key to value, each line split at its commas.
    static std::map<std::string, std::string> ParseLines(const std::vector<std::string>& lines);
    static OptionData FromLines(const std::vector<std::string>& lines) { return OptionData(ParseLines(lines)); }

    // What a saved file holds: "BGM", "SFX", "Language", "Vibration" ("True"/"False").
    CSVObject ToCSVObject() const;
    // What a new file holds: "BGM" 100, "SFX" 100, "Vibration" "true", "Language" the device's code.
    static CSVObject NewFileCSVObject(int32_t systemLanguageCode);

    // The whole load: creates a missing file, reads it, and replaces an unreadable one (moved
    // aside, with a log line) by a new default file. Never raises.
    static OptionData LoadOrCreate(const std::filesystem::path& dataPath, int32_t systemLanguageCode);
    // Writes the file atomically; false (logged) on failure.
    bool Save(const std::filesystem::path& dataPath) const;
};

}  // namespace ob
