// assetgen: bakes every picture and sound listed in ArtKeys.csv into an asset folder.
//   assetgen --keys assets/ArtKeys.csv --out build/assets --font NanumSquareRoundB.ttf [--jobs 4]
//            [--only Key1,Key2] [--stamp file] [--audio-format wav|ogg]
// The browser build bakes music and effects as Ogg Vorbis (--audio-format ogg): a tenth of the bytes.
// Exit status 0 when every key was written; 1 (with the failing keys on stderr) otherwise.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "ArtKeys.h"
#include "Generators.h"
#include "Ogg.h"
#include "Text.h"
#include "Wav.h"

using namespace ob::assetgen;

namespace {
// Rough cost so the big pictures start first and the pool finishes together.
double CostOf(const ArtKey& k) {
    // Costs are roughly in pixels, and only their order matters. A 1024x1024 planet counts as
    // about 4.19 million and so starts before the music.
    if (k.kind == "music") return 4e6;
    if (k.IsSound()) return 1e5;
    double c = static_cast<double>(k.Width()) * k.Height();
    if (k.kind == "planet" || k.kind == "bosseffect") c *= 4;
    if (k.kind == "charsheet") c *= 6;
    return c;
}

// Set while the arguments are read, before any worker starts, and only read afterwards, so it
// needs no lock.
bool g_audioOgg = false;

// Runs on several workers at once, each with its own key. On failure the comma expression stores
// the message in `err` and returns false.
bool WriteAll(const ArtKey& k, const Baked& b, const std::filesystem::path& out, std::string& err) {
    std::filesystem::path base = out / ResourcePathOf(k);
    std::error_code ec;
    // The error is not checked here; a folder that could not be made shows up as a failed write
    // below.
    std::filesystem::create_directories(base.parent_path(), ec);
    if (k.IsSound() && g_audioOgg) {
        if (!WriteOgg(base.string() + ".ogg", b.channels, b.samples)) return err = "cannot write ogg", false;
        return true;
    }
    if (k.IsSound()) {
        if (!WriteWav(base.string() + ".wav", b.channels, b.samples)) return err = "cannot write wav", false;
        return true;
    }
    if (!b.image.SavePng(base.string() + ".png")) return err = "cannot write png", false;
    if (k.IsSheet()) {
        std::ofstream js(base.string() + ".json", std::ios::binary | std::ios::trunc);
        js << b.json;
        if (!js) return err = "cannot write json", false;
    }
    return true;
}
// Files left in the baker's own folders by keys that are no longer listed are removed, so the
// asset folder holds exactly what the list says. Other folders (Datas, Animations) are not touched.
void Prune(const std::vector<ArtKey>& keys, const std::filesystem::path& out) {
    std::set<std::filesystem::path> wanted, groups;
    for (const ArtKey& k : keys) {
        std::filesystem::path base = out / ResourcePathOf(k);
        groups.insert(base.parent_path());
        const bool ogg = k.IsSound() && g_audioOgg;
        // Each key keeps its picture names and one sound name, so after a switch from wav to ogg
        // the old .wav files count as left over.
        for (const char* ext : {".png", ".json"}) wanted.insert(base.string() + ext);
        wanted.insert(base.string() + (ogg ? ".ogg" : ".wav"));
    }
    std::error_code ec;
    // Looks only into folders that hold at least one listed key, and not into their subfolders.
    for (const auto& g : groups)
        for (const auto& e : std::filesystem::directory_iterator(g, ec)) {
            const auto ext = e.path().extension();
            if (e.is_regular_file(ec) && (ext == ".png" || ext == ".wav" || ext == ".ogg" || ext == ".json") &&
                !wanted.count(e.path()))
                std::filesystem::remove(e.path(), ec);
        }
}
}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path keysFile, outDir, font, stamp;
    int jobs = 4;
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves `i` on to the value, so the main loop does not take it for a flag. Bad usage exits
        // with 2, which keeps it apart from the 1 of a failed bake.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "assetgen: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--keys") keysFile = next();
        else if (a == "--out") outDir = next();
        else if (a == "--font") font = next();
        else if (a == "--stamp") stamp = next();
        else if (a == "--audio-format") {
            const std::string f = next();
            if (f != "wav" && f != "ogg") {
                std::cerr << "assetgen: --audio-format is wav or ogg\n";
                return 2;
            }
            g_audioOgg = f == "ogg";
        } else if (a == "--jobs") jobs = std::max(1, std::atoi(next().c_str()));
        else if (a == "--only") {
            // Names gather in a set, so --only may be given several times and repeats do no harm.
            std::stringstream ss(next());
            std::string k;
            while (std::getline(ss, k, ',')) only.insert(k);
        } else {
            std::cerr << "assetgen: unknown argument " << a << "\n";
            return 2;
        }
    }
    if (keysFile.empty() || outDir.empty()) {
        std::cerr
            << "usage: assetgen --keys ArtKeys.csv --out DIR [--font TTF] [--jobs N] [--only K1,K2] [--stamp FILE]"
               " [--audio-format wav|ogg]\n";
        return 2;
    }
    // Must come before the workers start, because the font path is set without a lock.
    Text::SetFont(font);
    if (!Text::HasFont()) {
        std::cerr << "assetgen: font not found: '" << font.string() << "' (install fonts-nanum)\n";
        return 2;
    }
    std::vector<ArtKey> keys;
    try {
        keys = LoadArtKeys(keysFile);
    } catch (const std::exception& e) {
        std::cerr << "assetgen: " << e.what() << "\n";
        return 1;
    }
    // Names that match no key are passed over without a message.
    if (!only.empty())
        keys.erase(std::remove_if(keys.begin(), keys.end(), [&](const ArtKey& k) { return !only.count(k.key); }),
                   keys.end());
    std::stable_sort(keys.begin(), keys.end(), [](const ArtKey& a, const ArtKey& b) { return CostOf(a) > CostOf(b); });

    auto t0 = std::chrono::steady_clock::now();
    // Workers take the next index from this shared counter, so no key is baked twice and a quick
    // worker simply takes more of them. The key list must not change while they run.
    std::atomic<size_t> nextIdx{0};
    std::mutex errMutex;
    std::vector<std::string> errors;
    auto worker = [&]() {
        for (size_t i = nextIdx++; i < keys.size(); i = nextIdx++) {
            const ArtKey& k = keys[i];
            std::string err;
            // An exception leaving a thread would end the whole program. Catching it per key
            // records the failure and lets the worker go on, so one run reports all failing keys.
            try {
                Baked b = Bake(k);
                if (!WriteAll(k, b, outDir, err)) throw std::runtime_error(err);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(errMutex);
                errors.push_back(k.key + ": " + e.what());
            }
        }
    };
    std::vector<std::thread> pool;
    for (int j = 0; j < jobs; ++j) pool.emplace_back(worker);
    // After the joins `errors` belongs to this thread alone and can be read without the mutex.
    for (auto& t : pool) t.join();
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!errors.empty()) {
        // Workers finish in a varying order; sorting makes the report the same from run to run.
        std::sort(errors.begin(), errors.end());
        for (const auto& e : errors) std::cerr << "assetgen: " << e << "\n";
        return 1;
    }
    // With --only the list holds just the chosen keys, and pruning by it would delete the other
    // assets in their folders. A run with errors has already returned and prunes nothing either.
    if (only.empty()) Prune(keys, outDir);
    std::printf("assetgen: %zu assets in %.1f s\n", keys.size(), secs);
    // Written last, so a new stamp means that every key in this run was baked.
    if (!stamp.empty()) std::ofstream(stamp, std::ios::trunc) << keys.size() << "\n";
    return 0;
}
