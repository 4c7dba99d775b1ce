// The state dump (--dump-state, a script's `dump`): one JSON object with a section per part of
// the game. A part adds its section as one free function of its own file (`void DumpQuests(
// nlohmann::json&)`) and one call line in DumpState (StateDump.cpp).
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace ob {

class Engine;

nlohmann::json DumpState(Engine& engine);
// Writes the dump, indented; false and `error` when the file cannot be written.
bool WriteStateDump(const nlohmann::json& dump, const std::filesystem::path& file, std::string& error);

// Sections.
void DumpPlayer(nlohmann::json& j);                    // player data and records
void DumpDaily(nlohmann::json& j);                     // the daily counters
void DumpControls(Engine& engine, nlohmann::json& j);  // what a tap would reach now
void DumpPanels(nlohmann::json& j);                    // the panels open, bottom first (back-key stack)

}  // namespace ob
