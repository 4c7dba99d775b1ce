/*
 * Reads, checks and writes the option file, a CSV of key and value lines. ParseLines turns the
 * lines into a map, and the constructor takes the four settings from it, throwing
 * OptionFormatError on a missing or malformed one. LoadOrCreate turns such failures into defaults,
 * so its caller gets usable options. ToCSVObject and NewFileCSVObject produce the same layout for
 * saving.
 */
#include "data/OptionData.h"

#include <cerrno>
#include <cstdlib>

#include "data/CSVSplitter.h"
#include "data/CSVStream.h"
#include "platform/core/Log.h"
#include "platform/io/AtomicFile.h"

namespace ob {
namespace {

// The result refers into the map, so it is valid only as long as the map is.
const std::string& Require(const std::map<std::string, std::string>& map, const std::string& key) {
    auto it = map.find(key);
    if (it == map.end()) throw OptionFormatError("option file: missing \"" + key + "\"");
    return it->second;
}

// A decimal 32-bit integer with optional sign and surrounding white space.
int32_t ParseInt(const std::string& key, const std::string& text) {
    const std::string_view t = CSVSplitter::Trim(text);
    std::size_t i = 0;
    bool negative = false;
    // Takes at most one sign: "-12" sets negative and goes on at the 1, while "--12" fails at the
    // second sign.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    // Catches both an empty text and a sign with no digits after it.
    if (i == t.size()) throw OptionFormatError("option file: \"" + key + "\" is not a number: \"" + text + "\"");
    int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            throw OptionFormatError("option file: \"" + key + "\" is not a number: \"" + text + "\"");
        v = v * 10 + (t[i] - '0');
        // The limit is one above the largest int32_t so that "-2147483648" can pass. Testing after
        // each digit also keeps v far from overflowing its 64 bits.
        if (v > 2147483648LL) throw OptionFormatError("option file: \"" + key + "\" is out of range: \"" + text + "\"");
    }
    if (negative) v = -v;
    // Without a minus sign, 2147483648 passes the loop and is rejected here.
    if (v > 2147483647LL) throw OptionFormatError("option file: \"" + key + "\" is out of range: \"" + text + "\"");
    return static_cast<int32_t>(v);
}

bool ParseBool(const std::string& key, const std::string& text) {
    std::string t(CSVSplitter::Trim(text));
    // Case is ignored because both spellings get written: "True" by ToCSVObject and "true" by
    // NewFileCSVObject.
    for (char& c : t)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (t == "true") return true;
    if (t == "false") return false;
    throw OptionFormatError("option file: \"" + key + "\" is not true or false: \"" + text + "\"");
}

}  // namespace

int32_t LanguageCode::FromSystemLanguage(std::string_view name) {
    // The position in this list is the language code, so English is 10 and Korean 23. Codes are
    // stored in the option file, so reordering or inserting names would change what a stored code
    // means.
    static const char* const names[] = {
        "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
        "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
        "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
        "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
        "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
        "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional"};
    for (std::size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
        if (name == names[i]) return static_cast<int32_t>(i);
    return English;
}

OptionData::OptionData(const std::map<std::string, std::string>& map)
    : bgmVolume(ParseInt("BGM", Require(map, "BGM"))),
      sfxVolume(ParseInt("SFX", Require(map, "SFX"))),
      vibration(ParseBool("Vibration", Require(map, "Vibration"))),
      language(ParseInt("Language", Require(map, "Language"))) {}

std::map<std::string, std::string> OptionData::ParseLines(const std::vector<std::string>& lines) {
    std::map<std::string, std::string> map;
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        const std::size_t comma = line.find(',');
        // A blank line has no comma either, so it makes the whole file unreadable.
        if (comma == std::string::npos)
            throw OptionFormatError("option file line " + std::to_string(n + 1) + ": no comma");
        const std::size_t next = line.find(',', comma + 1);
        std::string key = line.substr(0, comma);
        // The value ends at a second comma, if there is one: "BGM,80,x" gives "80". Keys are not
        // trimmed, so " BGM" would not count as "BGM".
        std::string value = line.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
        // emplace keeps the first entry and reports the duplicate. The key is copied rather than
        // moved because the message still needs it.
        if (!map.emplace(key, std::move(value)).second)
            throw OptionFormatError("option file line " + std::to_string(n + 1) + ": \"" + key + "\" given twice");
    }
    return map;
}

CSVObject OptionData::ToCSVObject() const {
    CSVObject csv{"Key", "Value"};
    csv.AddLines({"BGM", std::to_string(bgmVolume)});
    csv.AddLines({"SFX", std::to_string(sfxVolume)});
    csv.AddLines({"Language", std::to_string(language)});
    csv.AddLines({"Vibration", vibration ? "True" : "False"});
    return csv;
}

CSVObject OptionData::NewFileCSVObject(int32_t systemLanguageCode) {
    CSVObject csv{"Key", "Value"};
    csv.AddLines({"BGM", "100"});
    csv.AddLines({"SFX", "100"});
    csv.AddLines({"Vibration", "true"});
    csv.AddLines({"Language", std::to_string(systemLanguageCode)});
    return csv;
}

OptionData OptionData::LoadOrCreate(const std::filesystem::path& dataPath, int32_t systemLanguageCode) {
    // A failed write is only logged, and the defaults are returned all the same, with the device's
    // language.
    const auto writeNew = [&] {
        try {
            CSVStream::Save(dataPath, FileName, NewFileCSVObject(systemLanguageCode));
        } catch (const std::exception& e) {
            Log::Error(std::string("option file not written: ") + e.what());
        }
        OptionData fresh;
        fresh.language = systemLanguageCode;
        return fresh;
    };
    if (!CSVStream::Exist(dataPath, FileName)) return writeNew();
    // Covers read failures as well as bad content; both lead to the file being moved aside.
    try {
        return FromLines(CSVStream::Read(dataPath, FileName));
    } catch (const std::exception& e) {
        std::string message;
        const auto aside = AtomicFile::MoveAside(CSVStream::FilePath(dataPath, FileName), &message);
        if (!aside) {
            // Never write over a file that could not be kept.
            Log::Error(std::string("unreadable option file (") + e.what() + "): " + message + "; defaults used");
            OptionData fresh;
            fresh.language = systemLanguageCode;
            return fresh;
        }
        Log::Error(std::string("unreadable option file (") + e.what() + ") moved aside to " + aside->string() +
                   "; defaults used");
        // Reached only once the old file has been moved, so writing the defaults does not replace
        // it.
        return writeNew();
    }
}

// Reports failure by its result instead of an exception.
bool OptionData::Save(const std::filesystem::path& dataPath) const {
    try {
        CSVStream::Save(dataPath, FileName, ToCSVObject());
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("option file not written: ") + e.what());
        return false;
    }
}

}  // namespace ob
