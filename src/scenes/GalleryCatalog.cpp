/*
 * Turns the key list in ArtKeys.csv into a catalog of sections, one per kind, with the entries in
 * file order. LoadFromAssets reads the text and passes it to Parse, which checks the header, sorts
 * the rows into groups and drops the empty ones. A fixed table gives the known kinds their order,
 * titles and folders; an unknown kind gets a section of its own after them. Failure is an empty
 * optional, with a message if the caller gave a string for it. The counts are added up from the
 * groups at each call.
 */
#include "scenes/GalleryCatalog.h"

#include <cstdlib>
#include <set>
#include <sstream>

#include "platform/io/Resources.h"

namespace ob {

namespace {

struct KindInfo {
    const char* kind;
    const char* folder;
    const char* title;
    const char* koTitle;
};

// The reading order of the gallery; the folders are where the baker writes each kind.
constexpr KindInfo kKinds[] = {
    {"character", "Sprites/Characters", "Characters", "캐릭터"},
    {"charsheet", "Sprites/Characters", "Character sheets", "캐릭터 시트"},
    {"charicon", "Sprites/CharacterIcons", "Character icons", "캐릭터 아이콘"},
    {"planet", "Sprites/Planets", "Planets", "행성"},
    {"bosseffect", "Sprites/BossEffects", "Boss effects", "보스 효과"},
    {"crack", "Sprites/Cracks", "Cracks", "균열"},
    {"home", "Sprites/Home", "Home", "홈"},
    {"deco", "Sprites/Deco", "Decorations", "장식"},
    {"decoicon", "Sprites/DecoIcons", "Decoration icons", "장식 아이콘"},
    {"block", "Sprites/Game", "Blocks", "블록"},
    {"button", "Sprites/Game", "Pattern buttons", "패턴 버튼"},
    {"hud", "Sprites/Game", "Game screen", "게임 화면"},
    {"gauge", "Sprites/Game", "Gauges", "게이지"},
    {"digit", "Sprites/Game", "Combo digits", "콤보 숫자"},
    {"progress", "Sprites/Game", "Stage progress", "스테이지 진행"},
    {"ui", "Sprites/UI", "Interface", "인터페이스"},
    {"icon", "Sprites/Icons", "Icons", "아이콘"},
    {"star", "Sprites/Background", "Star tiles", "별 타일"},
    {"background", "Sprites/Background", "Backgrounds", "배경"},
    {"particle", "Sprites/Effects", "Particles", "파티클"},
    {"effect", "Sprites/Effects", "Effects", "효과"},
    {"sound", "Sounds", "Sounds", "효과음"},
    {"music", "Music", "Music", "음악"},
};

// Null means the kind is not in the table. A found pointer leads into constant data and stays
// valid.
const KindInfo* InfoOf(const std::string& kind) {
    for (const KindInfo& k : kKinds)
        if (kind == k.kind) return &k;
    return nullptr;
}

// The carriage return is cut at the end only, where getline leaves it in files with Windows line
// ends.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Gives 0 for empty text, a sign, other characters or more than six digits, so the result never
// passes 999999 and cannot overflow. Callers read 0 as "no size".
int ToInt(const std::string& s) {
    if (s.empty() || s.size() > 6) return 0;
    for (char c : s)
        if (c < '0' || c > '9') return 0;
    return std::atoi(s.c_str());
}

// "size=WxH;cell=256" or a bare diameter ("300").
void ReadSize(const std::string& param, int& w, int& h) {
    // "size=640x480;cell=256" gives 640 by 480 and skips the cell; "300" gives 300 by 300. A bare
    // number counts only while no width is set, whereas a later size= replaces what came before.
    std::istringstream in(param);
    std::string part;
    while (std::getline(in, part, ';')) {
        part = Trim(part);
        const size_t eq = part.find('=');
        if (eq == std::string::npos) {
            if (const int d = ToInt(part); d > 0 && w == 0) w = h = d;
            continue;
        }
        if (Trim(part.substr(0, eq)) != "size") continue;
        const std::string v = Trim(part.substr(eq + 1));
        const size_t x = v.find('x');
        if (x == std::string::npos) continue;
        w = ToInt(v.substr(0, x));
        h = ToInt(v.substr(x + 1));
    }
}

}  // namespace

std::string GalleryCatalog::FolderOf(const std::string& kind) {
    const KindInfo* info = InfoOf(kind);
    return info ? info->folder : std::string();
}

std::optional<GalleryCatalog> GalleryCatalog::Parse(const std::string& csvText, std::string* error) {
    std::istringstream in(csvText);
    std::string line;
    if (!std::getline(in, line)) {
        if (error) *error = "the key list is empty";
        return std::nullopt;
    }
    // Drops the three bytes of a UTF-8 byte order mark, which would make the header comparison
    // fail.
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line = line.substr(3);
    if (Trim(line) != "Key,Kind,Param") {
        if (error) *error = "the key list does not start with Key,Kind,Param";
        return std::nullopt;
    }

    GalleryCatalog catalog;
    // The groups are laid out before the rows are read, so the sections follow the table's order
    // and not the file's.
    for (const KindInfo& k : kKinds) catalog._groups.push_back({k.kind, k.title, k.koTitle, k.folder, {}});
    std::set<std::string> seen;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty()) continue;
        const size_t c1 = line.find(',');
        if (c1 == std::string::npos) continue;
        const size_t c2 = line.find(',', c1 + 1);
        GalleryEntry e;
        e.key = Trim(line.substr(0, c1));
        e.kind = Trim(c2 == std::string::npos ? line.substr(c1 + 1) : line.substr(c1 + 1, c2 - c1 - 1));
        // The parameter runs to the end of the line, so it may contain commas itself.
        e.param = c2 == std::string::npos ? std::string() : Trim(line.substr(c2 + 1));
        // The first row with a key wins. The insert is tested last, so a row rejected for an empty
        // kind does not use up its key.
        if (e.key.empty() || e.kind.empty() || !seen.insert(e.key).second) continue;
        if (!e.IsSound()) ReadSize(e.param, e.width, e.height);
        const std::string folder = FolderOf(e.kind);
        // Key "Token" of kind "icon" becomes "Sprites/Icons/Token". An unknown kind serves as its
        // own folder.
        e.resourcePath = (folder.empty() ? e.kind : folder) + "/" + e.key;

        GalleryGroup* group = nullptr;
        for (GalleryGroup& g : catalog._groups)
            if (g.kind == e.kind) group = &g;
        if (!group) {
            catalog._groups.push_back({e.kind, e.kind, e.kind, e.kind, {}});
            // Taken after the push, because growing the vector can move the groups and leave older
            // pointers dangling.
            group = &catalog._groups.back();
        }
        group->entries.push_back(std::move(e));
    }
    // Kinds without keys get no section.
    std::vector<GalleryGroup> kept;
    for (GalleryGroup& g : catalog._groups)
        if (!g.entries.empty()) kept.push_back(std::move(g));
    catalog._groups = std::move(kept);
    return catalog;
}

std::optional<GalleryCatalog> GalleryCatalog::LoadFromAssets(std::string* error) {
    std::string text;
    if (!Resources::ReadText("ArtKeys", {".csv"}, text)) {
        if (error) *error = "ArtKeys.csv is missing from the asset folder " + Resources::Root().string();
        return std::nullopt;
    }
    return Parse(text, error);
}

size_t GalleryCatalog::keyCount() const {
    size_t n = 0;
    for (const GalleryGroup& g : _groups) n += g.entries.size();
    return n;
}

size_t GalleryCatalog::pictureCount() const {
    size_t n = 0;
    for (const GalleryGroup& g : _groups)
        for (const GalleryEntry& e : g.entries) n += e.IsSound() ? 0 : 1;
    return n;
}

size_t GalleryCatalog::soundCount() const { return keyCount() - pictureCount(); }

}  // namespace ob
