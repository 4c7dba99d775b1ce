/*
 * Turns the asset list from CSV text into checked ArtKey records and maps each kind to its asset
 * folder. Loading reads the whole file and hands the text to the parser, which throws at the first
 * bad row, so a caller gets the full list or nothing. One kind table serves both the validity
 * check and the folder lookup, so the two cannot disagree. Sizes are not stored but worked out
 * from the parsed parameters at each call.
 */
#include "ArtKeys.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace ob::assetgen {
namespace {
// Several kinds share a folder, such as star and background, so files there are told apart by key
// alone.
const std::map<std::string, std::string>& Groups() {
    static const std::map<std::string, std::string> g = {
        {"character", "Sprites/Characters"},
        {"charsheet", "Sprites/Characters"},
        {"charicon", "Sprites/CharacterIcons"},
        {"planet", "Sprites/Planets"},
        {"bosseffect", "Sprites/BossEffects"},
        {"crack", "Sprites/Cracks"},
        {"deco", "Sprites/Deco"},
        {"decoicon", "Sprites/DecoIcons"},
        {"block", "Sprites/Game"},
        {"button", "Sprites/Game"},
        {"gauge", "Sprites/Game"},
        {"digit", "Sprites/Game"},
        {"progress", "Sprites/Game"},
        {"hud", "Sprites/Game"},
        {"ui", "Sprites/UI"},
        {"icon", "Sprites/Icons"},
        {"star", "Sprites/Background"},
        {"background", "Sprites/Background"},
        {"particle", "Sprites/Effects"},
        {"effect", "Sprites/Effects"},
        {"home", "Sprites/Home"},
        {"sound", "Sounds"},
        {"music", "Music"},
    };
    return g;
}

// Strips spaces and carriage returns at the end but just spaces at the front; tabs stay.
std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}
}  // namespace

bool IsKnownKind(const std::string& kind) { return Groups().count(kind) != 0; }

std::string GroupOf(const std::string& kind) {
    auto it = Groups().find(kind);
    return it == Groups().end() ? std::string() : it->second;
}

std::string ResourcePathOf(const ArtKey& k) { return GroupOf(k.kind) + "/" + k.key; }

// A missing name, text that is no number and a number too large for int all give the fallback.
int ArtKey::Int(const std::string& name, int fallback) const {
    auto it = params.find(name);
    if (it == params.end()) return fallback;
    try {
        return std::stoi(it->second);
    } catch (...) {
        return fallback;
    }
}

std::string ArtKey::Str(const std::string& name, const std::string& fallback) const {
    auto it = params.find(name);
    return it == params.end() ? fallback : it->second;
}

// Splits at the first x: "128x64" gives 128 and 64. On false, w and h may already have changed, so
// callers must not use them.
static bool ParseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    try {
        w = std::stoi(s.substr(0, x));
        h = std::stoi(s.substr(x + 1));
    } catch (...) {
        return false;
    }
    return w > 0 && h > 0;
}

int ArtKey::Width() const {
    int w = 0, h = 0;
    if (ParseSize(Str("size"), w, h)) return w;
    return Int("diameter", 0);
}

int ArtKey::Height() const {
    int w = 0, h = 0;
    if (ParseSize(Str("size"), w, h)) return h;
    return Int("diameter", 0);
}

std::vector<ArtKey> ParseArtKeys(const std::string& csvText) {
    std::vector<ArtKey> out;
    std::set<std::string> seen;
    std::istringstream in(csvText);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        throw std::runtime_error("ArtKeys.csv line " + std::to_string(lineNo) + ": " + why);
    };
    while (std::getline(in, line)) {
        // Counted before blank lines are skipped, so the number in an error matches the line in
        // the file.
        ++lineNo;
        line = Trim(line);
        if (lineNo == 1) {
            if (line.rfind("\xEF\xBB\xBF", 0) == 0) line = line.substr(3);
            if (line != "Key,Kind,Param") fail("header must be Key,Kind,Param");
            continue;
        }
        if (line.empty()) continue;
        // Just the first two commas split the row; later ones stay in the third cell. Without a
        // first comma c2 is npos too, so one test covers both cases.
        size_t c1 = line.find(','), c2 = c1 == std::string::npos ? c1 : line.find(',', c1 + 1);
        if (c2 == std::string::npos) fail("expected three cells");
        ArtKey k;
        k.key = Trim(line.substr(0, c1));
        k.kind = Trim(line.substr(c1 + 1, c2 - c1 - 1));
        k.param = Trim(line.substr(c2 + 1));
        if (k.key.empty()) fail("empty key");
        for (char ch : k.key)
            if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_')
                fail("key '" + k.key + "' has a character other than letters, digits and _");
        if (!IsKnownKind(k.kind)) fail("unknown kind '" + k.kind + "'");
        if (!seen.insert(k.key).second) fail("repeated key '" + k.key + "'");
        std::istringstream ps(k.param);
        std::string part;
        // "set=2;size=64x32" gives two entries, a bare "96" gives diameter 96. A repeated name
        // keeps its last value.
        while (std::getline(ps, part, ';')) {
            part = Trim(part);
            if (part.empty()) continue;
            size_t eq = part.find('=');
            if (eq == std::string::npos) k.params["diameter"] = part;
            else k.params[Trim(part.substr(0, eq))] = Trim(part.substr(eq + 1));
        }
        // Must run after the parameters are filled in, since Width and Height read them.
        if (!k.IsSound() && (k.Width() <= 0 || k.Height() <= 0)) fail("picture '" + k.key + "' has no size");
        out.push_back(std::move(k));
    }
    return out;
}

std::vector<ArtKey> LoadArtKeys(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseArtKeys(ss.str());
}

}  // namespace ob::assetgen
