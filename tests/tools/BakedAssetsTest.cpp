// The baked asset folder against the key list and the tables: every key present at its size,
// sheets that the renderer can slice, sounds that play cleanly, and pictures that differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <tuple>

#include "AssetFixture.h"
#include "assetgen/ArtKeys.h"
#include "assetgen/Png.h"
#include "assetgen/Wav.h"

namespace ob::assetgen {
namespace {

using ob::testing::BakedAssets;
using ob::testing::SourceDir;

std::vector<ArtKey> Keys() { return LoadArtKeys(SourceDir() / "assets/ArtKeys.csv"); }
// `ext` carries its own dot. An empty one gives the path without an extension, which is enough to
// find the key's folder.
std::filesystem::path FileOf(const ArtKey& k, const char* ext) { return BakedAssets() / (ResourcePathOf(k) + ext); }

// Pixels lie row by row, four bytes each with alpha last: in a picture 10 wide, the alpha of (2,
// 1) is byte (10 + 2) * 4 + 3 = 51. A() does not check its range, so callers keep x and y inside w
// and h.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    uint8_t A(int x, int y) const { return px[(static_cast<size_t>(y) * w + x) * 4 + 3]; }
};

// A failed read is recorded without ending the test, because a gtest ASSERT cannot be used in a
// function that returns a value. The caller gets whatever was filled in, so some callers skip a
// picture of width 0 before they divide by its size.
Picture Load(const std::filesystem::path& f) {
    Picture p;
    std::string err;
    EXPECT_TRUE(ReadPng(f, p.w, p.h, p.px, &err)) << f << ": " << err;
    return p;
}

TEST(BakedAssets, EveryPictureKeyIsThereAtItsSizeWithVisiblePixels) {
    for (const ArtKey& k : Keys()) {
        if (k.IsSound()) continue;
        Picture p = Load(FileOf(k, ".png"));
        EXPECT_EQ(p.w, k.Width()) << k.key;
        EXPECT_EQ(p.h, k.Height()) << k.key;
        size_t visible = 0;
        // Starts at the first alpha byte and moves a pixel at a time. Alpha of 8 or less counts as
        // invisible, so a faint haze does not make a picture pass.
        for (size_t i = 3; i < p.px.size(); i += 4) visible += p.px[i] > 8;
        // More than one pixel in 200 must be visible: a 600x600 picture has 360000 pixels and
        // needs over 1800.
        EXPECT_GT(visible, p.px.size() / 4 / 200) << k.key << " is (nearly) empty";
    }
}

TEST(BakedAssets, SheetsDescribeFramesInsideTheSheetAndEveryAnimationState) {
    const std::vector<std::string> states = {"HomeAnim",        "ReadyFloating",  "StayFloating", "FlyDown",
                                             "WaitAfterAttack", "WaitAttackFail", "TurnFront",    "Loading"};
    int sheets = 0;
    for (const ArtKey& k : Keys()) {
        if (!k.IsSheet()) continue;
        ++sheets;
        std::ifstream in(FileOf(k, ".json"));
        ASSERT_TRUE(in) << k.key;
        // With exceptions turned off, a syntax error gives a discarded value, so the failure can
        // name the sheet. A missing field still throws from at() further down and fails the test.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << k.key << ".json does not parse";
        Picture p = Load(FileOf(k, ".png"));
        EXPECT_EQ(j.at("image").get<std::string>(), k.key + ".png");
        EXPECT_EQ(j.at("width").get<int>(), p.w);
        EXPECT_EQ(j.at("height").get<int>(), p.h);
        EXPECT_GT(j.at("pixelsPerUnit").get<float>(), 0.0f);
        // Collects the frame names of this sheet, first to catch repeats, then to resolve the
        // names that the clips use.
        std::set<std::string> names;
        for (const auto& f : j.at("frames")) {
            std::string name = f.at("name");
            EXPECT_TRUE(names.insert(name).second) << k.key << ": frame " << name << " twice";
            int x = f.at("x"), y = f.at("y"), w = f.at("w"), h = f.at("h");
            EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= p.w && y + h <= p.h) << k.key << ":" << name;
            float px = f.at("pivotX"), py = f.at("pivotY");
            EXPECT_TRUE(px >= 0 && px <= 1 && py >= 0 && py <= 1) << k.key << ":" << name;
            size_t visible = 0;
            // A frame that runs past the right or bottom edge was reported above but did not stop
            // the test, so the loops end at the picture's edge to keep A() in range.
            for (int yy = y; yy < y + h && yy < p.h; ++yy)
                for (int xx = x; xx < x + w && xx < p.w; ++xx) visible += p.A(xx, yy) > 8;
            // Over a twentieth of the frame must be visible: for 256x256 that is more than 3276
            // pixels.
            EXPECT_GT(visible, static_cast<size_t>(w * h / 20)) << k.key << ":" << name << " is empty";
        }
        for (const auto& state : states) {
            // These are fatal because the lines below read the clip and its frames; a clip without
            // frames would otherwise pass the name check with nothing tested.
            ASSERT_TRUE(j.at("clips").contains(state)) << k.key << " lacks " << state;
            const auto& clip = j.at("clips").at(state);
            EXPECT_GT(clip.at("fps").get<float>(), 0.0f);
            ASSERT_FALSE(clip.at("frames").empty());
            for (const auto& f : clip.at("frames"))
                EXPECT_TRUE(names.count(f.get<std::string>())) << k.key << ":" << state;
        }
    }
    // Without a minimum, a key list that had lost its sheets would pass, since the loop would
    // check nothing.
    EXPECT_GE(sheets, 9);
}

TEST(BakedAssets, SoundsAreValidAudibleUnclippedAndMusicLoops) {
    for (const ArtKey& k : Keys()) {
        if (!k.IsSound()) continue;
        WavInfo w;
        std::string err;
        ASSERT_TRUE(ReadWav(FileOf(k, ".wav"), w, &err)) << k.key << ": " << err;
        EXPECT_EQ(w.sampleRate, 44100) << k.key;
        EXPECT_EQ(w.bitsPerSample, 16) << k.key;
        ASSERT_TRUE(w.channels == 1 || w.channels == 2) << k.key;
        // Samples of the channels are interleaved, so the count is divided by the channels first:
        // 88200 stereo samples are 44100 frames, or one second.
        double seconds = static_cast<double>(w.samples.size()) / w.channels / w.sampleRate;
        int peak = 0;
        double sum = 0;
        for (int16_t s : w.samples) {
            // Widened to int before abs, as -32768 has no positive counterpart in 16 bits.
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            sum += static_cast<double>(s) * s;
        }
        // Loudness relative to full scale: an RMS of 3276.8 is a tenth of 32768, or -20 dB. The
        // max avoids dividing by zero for a file without samples, and 1e-12 keeps log10 away from
        // zero, so pure silence comes out at -240 dB and fails the lower limit.
        double rmsDb = 20 * std::log10(std::sqrt(sum / std::max<size_t>(1, w.samples.size())) / 32768.0 + 1e-12);
        // The limit sits below the 16-bit maximum of 32767, so a sound fails before it reaches
        // full scale.
        EXPECT_LT(peak, 32000) << k.key << " clips";
        EXPECT_GT(rmsDb, -40.0) << k.key << " is silent";
        EXPECT_LT(rmsDb, -6.0) << k.key << " is harsh";
        if (k.kind == "music") {
            EXPECT_GE(seconds, 15.0) << k.key;
            EXPECT_LE(seconds, 30.05) << k.key;
            // The jump from the last frame to the first is no bigger than a step inside the piece.
            int maxStep = 0;
            // Compares each sample with the one a whole frame earlier, which belongs to the same
            // channel. Comparing neighbours in a stereo file would measure the gap between left
            // and right instead.
            for (size_t i = static_cast<size_t>(w.channels); i < w.samples.size(); ++i)
                maxStep = std::max(maxStep, std::abs(w.samples[i] - w.samples[i - static_cast<size_t>(w.channels)]));
            for (int c = 0; c < w.channels; ++c) {
                // Picks the same channel in the first and last frame: with 10 stereo samples,
                // channel 0 pairs index 0 with 8 and channel 1 pairs 1 with 9.
                int seam = std::abs(w.samples[static_cast<size_t>(c)] -
                                    w.samples[w.samples.size() - static_cast<size_t>(w.channels - c)]);
                EXPECT_LE(seam, maxStep) << k.key << " has a click at the loop point";
            }
        } else {
            EXPECT_GT(seconds, 0.05) << k.key;
            EXPECT_LT(seconds, 4.0) << k.key;
        }
    }
}

// Small thumbnails, compared pairwise: no two planets may look alike.
TEST(BakedAssets, PlanetsAreDistinct) {
    // Side of the thumbnails in cells. Pictures of different sizes all shrink to this grid and can
    // then be compared cell by cell.
    const int T = 48;
    std::vector<std::pair<std::string, std::vector<float>>> thumbs;
    for (const ArtKey& k : Keys()) {
        if (k.kind != "planet") continue;
        Picture p = Load(FileOf(k, ".png"));
        if (p.w == 0) continue;
        std::vector<float> t(T * T * 4, 0.0f);
        // Adds each pixel to the cell it falls in, channel by channel. In a picture 600 wide,
        // column 599 goes to 599 * 48 / 600 = 47, the last cell, so the index stays inside the
        // grid.
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                for (int c = 0; c < 4; ++c)
                    t[((y * T / p.h) * T + x * T / p.w) * 4 + c] += p.px[(static_cast<size_t>(y) * p.w + x) * 4 + c];
        // The average number of source pixels per cell, 156.25 for 600x600. Where the size is no
        // multiple of 48 the real number varies a little between cells, which hardly matters for
        // this comparison.
        float cell = static_cast<float>(p.w) * p.h / (T * T);
        for (float& v : t) v /= cell;
        thumbs.emplace_back(k.key, std::move(t));
    }
    // Makes sure there were enough pictures to compare, as an empty list would have no pairs to
    // fail.
    EXPECT_GE(thumbs.size(), 30u);
    for (size_t a = 0; a < thumbs.size(); ++a)
        for (size_t b = a + 1; b < thumbs.size(); ++b) {
            // Mean absolute difference over all cells and the four channels, on the 0 to 255
            // scale. Alpha is included, so a different outline counts as well as a different
            // colour.
            double diff = 0;
            for (size_t i = 0; i < thumbs[a].second.size(); ++i)
                diff += std::fabs(thumbs[a].second[i] - thumbs[b].second[i]);
            diff /= thumbs[a].second.size();
            EXPECT_GT(diff, 6.0) << thumbs[a].first << " and " << thumbs[b].first << " look the same";
        }
}

TEST(BakedAssets, SplitMasksCoverTheSquareExactlyOnceBetweenThem) {
    for (const ArtKey& k : Keys()) {
        if (k.kind != "crack" || k.Str("part") != "maskleft") continue;
        // Drops the last eight characters, the length of "MaskLeft", to build the name of the
        // partner mask.
        std::string right = k.key.substr(0, k.key.size() - 8) + "MaskRight";
        // A copy of the left key under the right one's name, so that FileOf finds the partner in
        // the same way.
        ArtKey rk = k;
        rk.key = right;
        Picture l = Load(FileOf(k, ".png")), r = Load(FileOf(rk, ".png"));
        // The loops below use the left mask's size for both pictures, so a mismatch has to stop
        // the test here.
        ASSERT_EQ(l.w, r.w);
        ASSERT_EQ(l.h, r.h);
        size_t bad = 0, left = 0;
        for (int y = 0; y < l.h; ++y)
            for (int x = 0; x < l.w; ++x) {
                int sum = l.A(x, y) + r.A(x, y);
                // Where exactly one mask covers a pixel the alphas add up to 255; an overlap gives
                // up to 510 and a gap down to 0. The tolerance of 40 leaves room for rounding on
                // soft edges.
                bad += std::abs(sum - 255) > 40;
                left += l.A(x, y) > 127;
            }
        // Allows an average of under two bad pixels per row along the split, so fewer than 1200
        // for masks 600 high.
        EXPECT_LT(bad, static_cast<size_t>(l.h * 2)) << k.key << " and " << right << " overlap or leave gaps";
        double share = static_cast<double>(left) / (l.w * l.h);
        EXPECT_TRUE(share > 0.4 && share < 0.6) << k.key << " is not a half: " << share;
    }
}

// The combo display places digit images half an image width apart, so each glyph (with its
// outline) must fit in about half of its picture or neighbours overlap.
TEST(BakedAssets, ComboDigitsFitTheHalfWidthSpacing) {
    int digits = 0;
    for (const ArtKey& k : Keys()) {
        // Keeps keys of "Combo" plus one character; other digit pictures are not held to this
        // spacing.
        if (k.kind != "digit" || k.key.size() != 6 || k.key.rfind("Combo", 0) != 0) continue;
        ++digits;
        Picture p = Load(FileOf(k, ".png"));
        // Inverted bounds stand for "nothing found yet". They stay inverted if no pixel is solid
        // enough, which the ASSERT after the loops catches.
        int x0 = p.w, x1 = -1;
        // Only alpha over 100 counts towards the width, so the faint fringe of a glyph does not
        // widen it.
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                if (p.A(x, y) > 100) x0 = std::min(x0, x), x1 = std::max(x1, x);
        ASSERT_GE(x1, x0) << k.key;
        // Both end columns belong to the glyph, hence the + 1. A picture 100 wide allows at most
        // 56 columns.
        EXPECT_LE(x1 - x0 + 1, p.w * 0.56) << k.key << " is too wide for its spacing";
        // A glyph can be narrow enough and still run into a neighbour if it sits to one side, so
        // its middle must be within 6% of the width from the picture's middle.
        EXPECT_NEAR((x0 + x1) * 0.5, p.w * 0.5, p.w * 0.06) << k.key << " is off centre";
    }
    EXPECT_EQ(digits, 10);
}

// Pictures that stand alone must not be cut off at their edges (ears, tails, glows, flames),
// and no pose of a sheet may spill into its neighbour's cell.
TEST(BakedAssets, FreeStandingPicturesAreNotCutAtTheirEdges) {
    const std::set<std::string> kinds = {"character", "charicon", "charsheet", "planet",   "bosseffect", "icon",
                                         "particle",  "decoicon", "digit",     "progress", "home"};
    // The highest alpha on the one-pixel frame of a rectangle. The rectangle must lie inside the
    // picture and have at least one row and column.
    auto borderMax = [](const Picture& p, int x0, int y0, int w, int h) {
        int m = 0;
        for (int x = x0; x < x0 + w; ++x) m = std::max({m, int(p.A(x, y0)), int(p.A(x, y0 + h - 1))});
        for (int y = y0; y < y0 + h; ++y) m = std::max({m, int(p.A(x0, y)), int(p.A(x0 + w - 1, y))});
        return m;
    };
    for (const ArtKey& k : Keys()) {
        // The matching strip tiles sideways; it is meant to touch its edges.
        if (!kinds.count(k.kind) || k.key == "MatchStrip") continue;
        Picture p = Load(FileOf(k, ".png"));
        if (p.w == 0) continue;
        if (k.IsSheet()) {
            // The cell size comes from the key's own params, with 256 when it names none.
            const int cell = k.Int("cell", 256);
            // Visits whole cells only: a sheet 1024 wide with cells of 256 is checked at x = 0,
            // 256, 512 and 768. The outer border of a cell is tested even where it meets another
            // cell, which is how a spilling pose shows.
            for (int y = 0; y + cell <= p.h; y += cell)
                for (int x = 0; x + cell <= p.w; x += cell)
                    EXPECT_LT(borderMax(p, x, y, cell, cell), 40) << k.key << " cell at " << x << "," << y;
        } else {
            // Alpha below 40 is accepted, so a glow may fade out at the edge but a solid shape may
            // not reach it.
            EXPECT_LT(borderMax(p, 0, 0, p.w, p.h), 40) << k.key << " is cut at its edge";
        }
    }
}

// The baker's folders hold exactly the listed keys: nothing stale from keys that were dropped.
TEST(BakedAssets, BakedFoldersHoldOnlyListedKeys) {
    std::set<std::filesystem::path> wanted, groups;
    for (const ArtKey& k : Keys()) {
        // The folders to search come from the keys themselves, so a folder that no listed key uses
        // is not looked at.
        groups.insert(FileOf(k, "").parent_path());
        wanted.insert(FileOf(k, k.IsSound() ? ".wav" : ".png"));
        if (k.IsSheet()) wanted.insert(FileOf(k, ".json"));
    }
    // The search does not descend, and a subfolder counts as an unlisted entry. Paths compare
    // equal because both sides start from the same BakedAssets() path; a missing folder throws and
    // fails the test.
    for (const auto& g : groups)
        for (const auto& e : std::filesystem::directory_iterator(g))
            EXPECT_TRUE(wanted.count(e.path())) << e.path() << " is not a listed key";
}

// Cells split at commas outside double quotes, as the game's table reader does.
std::vector<std::string> SplitCells(const std::string& line) {
    // Starts with one empty cell, so even an empty line gives one cell and back() is valid from
    // the first character.
    std::vector<std::string> out(1);
    bool quoted = false;
    for (char ch : line) {
        // The quote is still added to the cell below; it only switches whether commas separate.
        if (ch == '"') quoted = !quoted;
        if (ch == ',' && !quoted) out.emplace_back();
        else out.back() += ch;
    }
    for (auto& c : out) {
        while (!c.empty() && (c.back() == '\r' || c.back() == ' ')) c.pop_back();
        if (c.size() >= 2 && c.front() == '"' && c.back() == '"') c = c.substr(1, c.size() - 2);
    }
    return out;
}

TEST(BakedAssets, EveryPictureKeyOfTheTablesIsInTheKeyList) {
    std::map<std::string, ArtKey> keys;
    for (const ArtKey& k : Keys()) keys.emplace(k.key, k);
    std::error_code ec;
    auto dir = SourceDir() / "assets/Datas";
    // A source tree without tables skips the test instead of failing it; the overload with an
    // error code does not throw for a missing folder.
    if (!std::filesystem::is_directory(dir, ec)) GTEST_SKIP() << "no tables yet";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".csv") continue;
        // Binary mode leaves carriage returns in place on any platform, and they are dealt with
        // below and in SplitCells.
        std::ifstream in(entry.path(), std::ios::binary);
        std::string line;
        if (!std::getline(in, line)) continue;
        // Removes a UTF-8 byte order mark. Left in place, it would become part of the first
        // column's name and that column would not be found.
        if (line.rfind("\xEF\xBB\xBF", 0) == 0) line = line.substr(3);
        auto header = SplitCells(line);
        std::map<std::string, size_t> col;
        for (size_t i = 0; i < header.size(); ++i) col[header[i]] = i;
        int row = 1;
        while (std::getline(in, line)) {
            // Counts before blank lines are skipped, so with the header as row 1 the number in a
            // failure matches the line in the file.
            ++row;
            if (line.empty() || line == "\r") continue;
            auto cells = SplitCells(line);
            for (const char* name : {"Image", "BossEffect"}) {
                auto c = col.find(name);
                // A table without the column, a row that ends before it and an empty cell all mean
                // that no picture is named here, which is allowed.
                if (c == col.end() || c->second >= cells.size() || cells[c->second].empty()) continue;
                ++checked;
                auto it = keys.find(cells[c->second]);
                // Does not stop the test, so one run lists all the missing pictures; the code
                // below must therefore test `it` again before using it.
                EXPECT_NE(it, keys.end()) << entry.path().filename() << " row " << row << " column " << name << ": "
                                          << cells[c->second] << " has no picture";
                // A planet's picture is drawn at the planet's table diameter.
                auto d = col.find("Diameter");
                // The diameter belongs to the Image column only, and only where that picture is a
                // planet; a boss effect in the same row may have another size.
                if (it != keys.end() && std::string(name) == "Image" && d != col.end() && d->second < cells.size() &&
                    it->second.kind == "planet") {
                    // Compared as text, so the table must hold the plain whole number: 600 matches
                    // a width of 600, but 600.0 would not.
                    EXPECT_EQ(std::to_string(it->second.Width()), cells[d->second]) << cells[c->second];
                }
            }
        }
    }
    // Renamed columns would make the loops skip everything, and this keeps that from passing.
    EXPECT_GT(checked, 0);
}

// A picture's near-white marks as seen at `1 / factor` of its size (box filter), inside the part
// `inside(u, v)` of it (u, v from -1 to 1 across it): the cells whose whiteness (lowest channel
// times coverage) is high. Shine and colour stay below the threshold; a white mark does not.
struct Marks {
    // One byte per cell, row by row, holding 0 or 1; Count() relies on set cells being exactly 1.
    int w = 0, h = 0;
    std::vector<uint8_t> on;
    int Count() const { return static_cast<int>(std::count(on.begin(), on.end(), 1)); }
};

Marks WhiteMarks(const Picture& p, int factor, const std::function<bool(float, float)>& inside) {
    Marks m;
    // Whole cells only: a picture 100 wide at factor 3 gives 33 cells, and the last pixel column
    // is left out.
    m.w = p.w / factor, m.h = p.h / factor;
    m.on.assign(static_cast<size_t>(m.w * m.h), 0);
    for (int cy = 0; cy < m.h; ++cy)
        for (int cx = 0; cx < m.w; ++cx) {
            // The cell's centre from -1 to 1, with v pointing up while rows run down. With four
            // columns, the first is at u = -0.75.
            const float u = (cx + 0.5f) / m.w * 2 - 1, v = 1 - (cy + 0.5f) / m.h * 2;
            if (!inside(u, v)) continue;
            double white = 0;
            for (int y = cy * factor; y < (cy + 1) * factor; ++y)
                for (int x = cx * factor; x < (cx + 1) * factor; ++x) {
                    const uint8_t* q = &p.px[(static_cast<size_t>(y) * p.w + x) * 4];
                    // The darkest channel decides, so opaque white adds 1, pure yellow adds 0, and
                    // white at half alpha adds about 0.5.
                    white += std::min({q[0], q[1], q[2]}) / 255.0 * q[3] / 255.0;
                }
            // The mean must exceed 0.75: at factor 3 the nine pixels must add up to more than
            // 6.75, for example seven fully white ones.
            m.on[static_cast<size_t>(cy * m.w + cx)] = white / (factor * factor) > 0.75;
        }
    return m;
}

// Share of the two masks' cells that only one of them has.
double Difference(const Marks& a, const Marks& b) {
    int both = 0, one = 0;
    // Cells are matched by index, so both masks need the same width for the result to mean
    // anything. The double bound only keeps the reads in range.
    for (size_t i = 0; i < a.on.size() && i < b.on.size(); ++i) {
        both += a.on[i] && b.on[i];
        one += a.on[i] != b.on[i];
    }
    // With 60 shared cells and 20 in one mask only, the result is 20 / 80 = 0.25. Two empty masks
    // give 0, that is "the same", so a pair without marks fails a check for a minimum difference.
    return both + one ? static_cast<double>(one) / (both + one) : 0;
}

// The mask's shape on a small grid over its own bounds, so pictures of different sizes compare.
Marks Normalized(const Marks& m, int n = 12) {
    int x0 = m.w, y0 = m.h, x1 = -1, y1 = -1;
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (m.on[static_cast<size_t>(y * m.w + x)])
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    Marks out;
    out.w = out.h = n;
    out.on.assign(static_cast<size_t>(n * n), 0);
    // No cell was set, so there are no bounds to scale and the blank grid is the answer.
    if (x1 < x0) return out;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Takes the source cell nearest the middle of each grid cell. For bounds 24 wide and n
            // = 12, x = 0 reads x0 + 1 and x = 11 reads x0 + 23, so the index never passes x1.
            // Width and height are stretched separately, which drops the mark's proportions along
            // with its size.
            const int sx = x0 + (x * 2 + 1) * (x1 - x0 + 1) / (2 * n), sy = y0 + (y * 2 + 1) * (y1 - y0 + 1) / (2 * n);
            out.on[static_cast<size_t>(y * n + x)] = m.on[static_cast<size_t>(sy * m.w + sx)];
        }
    return out;
}

Picture LoadKey(const std::string& key) {
    for (const ArtKey& k : Keys())
        if (k.key == key) return Load(FileOf(k, ".png"));
    // An unknown key fails the test and returns a picture without pixels, which the callers below
    // handle as one with no marks or no visible pixels.
    ADD_FAILURE() << key << " is not a key";
    return {};
}

// Red and blue differ in shape too (for players who cannot tell the colours apart), at the size a
// small phone shows them (a third of the pictures' size), and each block carries its button's mark.
TEST(BakedAssets, TheTwoKindsOfBlockAndButtonCarryDifferentMarksThatMatchEachOther) {
    // Both areas leave out the outer part of the picture, so white near the rim does not count as
    // part of the mark: a rectangle for the blocks and a circle of radius 0.6 for the buttons.
    const auto blockFace = [](float u, float v) { return std::fabs(u) < 0.6f && std::fabs(v) < 0.56f; };
    const auto dome = [](float u, float v) { return u * u + v * v < 0.6f * 0.6f; };
    std::map<std::string, Marks> marks;
    for (const char* key : {"BlockRed", "BlockBlue", "BlockRedGlow", "BlockBlueGlow"})
        marks[key] = WhiteMarks(LoadKey(key), 3, blockFace);
    for (const char* key :
         {"PatternButtonRed", "PatternButtonBlue", "PatternButtonRedPressed", "PatternButtonBluePressed"})
        marks[key] = WhiteMarks(LoadKey(key), 3, dome);
    // Checked before any comparison, because a few stray cells could differ strongly by chance and
    // pass for two distinct marks.
    for (const auto& [key, m] : marks) EXPECT_GE(m.Count(), 25) << key << " shows no clear mark";

    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"BlockRed", "BlockBlue"},
        {"BlockRedGlow", "BlockBlueGlow"},
        {"PatternButtonRed", "PatternButtonBlue"},
        {"PatternButtonRedPressed", "PatternButtonBluePressed"}};
    // The masks are compared as they are, without Normalized, so a shift in position counts as a
    // difference too. The names must match the keys filled in above, since operator[] would
    // quietly add an empty mask for a misspelled one.
    for (const auto& [red, blue] : pairs)
        EXPECT_GE(Difference(marks[red], marks[blue]), 0.3) << red << " and " << blue << " carry the same mark";

    // Each block's mark looks like its own button's more than like the other button's.
    for (const auto& [block, same, other] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"BlockRed", "PatternButtonRed", "PatternButtonBlue"},
             {"BlockBlue", "PatternButtonBlue", "PatternButtonRed"}}) {
        // Blocks and buttons have different faces and may differ in size, so only the shapes
        // within their own bounds are compared.
        const Marks b = Normalized(marks[block]);
        EXPECT_LT(Difference(b, Normalized(marks[same])), Difference(b, Normalized(marks[other])))
            << block << " should carry the mark of " << same;
    }
}

// The pattern bursts tint the spark picture with the block's colour; a coloured picture would shift
// that colour (yellow times blue reads green), so the spark is grey scale.
TEST(BakedAssets, TheTintedSparkIsNeutral) {
    const Picture p = LoadKey("StarParticle");
    int seen = 0, coloured = 0;
    for (size_t i = 0; i + 3 < p.px.size(); i += 4) {
        // The colour of a nearly transparent pixel is hardly seen, so it is not judged.
        if (p.px[i + 3] < 16) continue;
        ++seen;
        // Grey has equal channels, so the gap between highest and lowest measures colour. (200,
        // 204, 198) has a gap of 6 and still passes; 7 would count as coloured.
        const int hi = std::max({p.px[i], p.px[i + 1], p.px[i + 2]}),
                  lo = std::min({p.px[i], p.px[i + 1], p.px[i + 2]});
        coloured += hi - lo > 6;
    }
    // An empty or missing picture has no coloured pixels either, so enough visible ones are
    // required first.
    EXPECT_GT(seen, 100);
    EXPECT_EQ(coloured, 0) << "of " << seen << " visible pixels";
}

}  // namespace
}  // namespace ob::assetgen
