/*
 * Keeps one process-wide map from setting names to text values, filled from a JSON file by Load or
 * entry by entry through Set. Both write to the same map and a later value replaces an earlier
 * one, so overrides must be set after the file is loaded. Get and Has only look up and never add a
 * name.
 */
#include "platform/io/Settings.h"

#include <nlohmann/json.hpp>

#include "platform/io/Resources.h"

namespace ob {

std::map<std::string, std::string>& Settings::Values() {
    static std::map<std::string, std::string> values;
    return values;
}

bool Settings::Load(const std::filesystem::path& file, std::string& error) {
    std::string text;
    if (!Resources::ReadFile(file, text)) {
        error = "cannot read the settings file " + file.string();
        return false;
    }
    // With exceptions turned off, a syntax error yields a discarded value, which the next check
    // reports.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "the settings file " + file.string() + " is not a JSON object";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const nlohmann::json& v = it.value();
        if (v.is_string()) {
            Set(it.key(), v.get<std::string>());
        } else if (v.is_number() || v.is_boolean()) {
            // dump gives the JSON text, so 7350 is stored as "7350" and true as "true".
            Set(it.key(), v.dump());
        } else {
            error = "the setting \"" + it.key() + "\" in " + file.string() + " must be a text, a number or true/false";
            return false;
        }
    }
    return true;
}

void Settings::Set(const std::string& name, std::string value) { Values()[name] = std::move(value); }

std::string Settings::Get(const std::string& name, const std::string& fallback) {
    auto it = Values().find(name);
    return it == Values().end() ? fallback : it->second;
}

bool Settings::Has(const std::string& name) { return Values().count(name) != 0; }
void Settings::Clear() { Values().clear(); }

}  // namespace ob
