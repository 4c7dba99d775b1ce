// orbit-save: looks into and edits the save files of a game data folder (for support and tests).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "orbit-save/SaveTool.h"
#include "platform/core/Log.h"
#include "platform/io/Resources.h"

namespace {

// The caller picks the stream: help that was asked for goes to stdout, a wrong call's usage to
// stderr. The field list comes from SettableFields, so it follows the save tool's own table.
void Usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: orbit-save show DIR\n"
                 "       orbit-save set [--assets DIR] DIR FIELD=VALUE ...\n"
                 "       orbit-save help\n"
                 "show prints every save file of the data folder DIR as JSON; set changes fields\n"
                 "(all or none) and writes the files as the game does. Settable fields:\n");
    for (const auto& [name, help] : ob::savetool::SettableFields())
        std::fprintf(to, "  %-40s %s\n", name.c_str(), help.c_str());
    std::fprintf(to, "A name without its file means the first file that has it (gold is PlayerData.gold).\n");
}

// Asks Linux for the running executable's path, since argv[0] may be a bare name found through
// PATH. The fallback only resolves argv[0] against the current directory.
std::filesystem::path Self(const char* argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::absolute(argv0) : self;
}

}  // namespace

// Exit codes: 0 for success, 1 for a SaveToolError or an unreadable entry in show, 2 for a wrong
// call.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        Usage(stderr);
        return 2;
    }
    const std::string command = args[0];
    if (command == "help" || command == "--help" || command == "-h") {
        Usage(stdout);
        return 0;
    }
    // The game's own log lines would mix with the JSON on stdout.
    ob::Log::SetMinimumLevel(ob::LogLevel::Error);
    try {
        if (command == "show") {
            if (args.size() != 2) {
                Usage(stderr);
                return 2;
            }
            const nlohmann::ordered_json j = ob::savetool::Show(args[1]);
            std::printf("%s\n", j.dump(2).c_str());
            // The JSON is printed either way; the exit code lets a script notice the unreadable
            // part.
            return j.contains("unreadable") ? 1 : 0;
        }
        if (command == "set") {
            std::size_t i = 1;
            std::filesystem::path assets;
            // The option counts only directly after set. For "set --assets A D gold=5", i moves
            // from 1 to 3, the index of D.
            if (i + 1 < args.size() && args[i] == "--assets") {
                assets = args[i + 1];
                i += 2;
            }
            // DIR and at least one assignment must remain from i on.
            if (args.size() < i + 2) {
                Usage(stderr);
                return 2;
            }
            const auto root = ob::Resources::Locate(Self(argv[0]), assets);
            // Without a located root, set still goes ahead.
            if (root) ob::Resources::SetRoot(*root);
            std::vector<ob::savetool::Assignment> changes;
            // Every assignment is parsed before Set runs, so an error thrown for a later one comes
            // before any write.
            for (std::size_t k = i + 1; k < args.size(); ++k) changes.push_back(ob::savetool::ParseAssignment(args[k]));
            for (const std::string& file : ob::savetool::Set(args[i], changes)) std::printf("wrote %s\n", file.c_str());
            return 0;
        }
    } catch (const ob::savetool::SaveToolError& e) {
        std::fprintf(stderr, "orbit-save: %s; nothing was changed\n", e.what());
        return 1;
    }
    // Reached only by an unknown command, as both branches above return.
    std::fprintf(stderr, "orbit-save: unknown command \"%s\"\n", command.c_str());
    Usage(stderr);
    return 2;
}
