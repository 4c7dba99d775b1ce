// The content of the versus events: building what goes out and checking what comes in. A
// receiver reads every element as its text form and parses that (so a number may travel as an
// int or as its decimal text); content with missing elements, wrong types, unparsable numbers,
// values out of range or overlong texts is refused with a reason, which the network controller
// logs before it drops the event. Pure functions: no scene, no network.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "protocol/RealtimeValue.h"

namespace ob::versus {

// Ranges a peer's values must respect; anything outside is treated as a broken or hostile peer.
inline constexpr int kMaxStage = 1000000;
inline constexpr std::size_t kMaxPatternLength = 64;
inline constexpr std::size_t kMaxNicknameBytes = 32;  // the room server's own name limit
inline constexpr std::size_t kMaxCharacterBytes = 16;
inline constexpr int kMaxScore = 1000000000;
inline constexpr int kMaxPlanets = 1000000;
inline constexpr float kMaxSeconds = 1.0e7f;
inline constexpr float kMaxTime = 1000;  // seconds on a round's timer

// The text form of one element, as the receiver logs and parses it ("True"/"False" for booleans).
std::string ValueText(const RealtimeValue& value);
// Strict parses of a whole text: no trailing characters, finite numbers only.
std::optional<int> ParseInt(const std::string& text);
std::optional<float> ParseFloat(const std::string& text);
std::optional<bool> ParseBool(const std::string& text);
// A decimal number as it is sent: its shortest decimal text with a point.
std::string DecimalText(float value);

struct PatternSend {
    float timeLeft = 0;
    std::vector<int> pattern;
};
struct PatternPress {
    bool hit = false;
    int button = 0;
};
struct RoundScore {
    float percent = 0;
    int points = 0;
};
struct GameTotals {
    int totalScore = 0;
    float aliveTime = 0;
    int breakPlanetCount = 0;
};
struct JoinInfo {
    std::string nickname;  // empty when the element is missing (logged as "NULL")
    std::string character;
    bool complete = false;  // both elements present and acceptable
};

// Each parser gives the payload or, in `error`, why the content was refused.
std::optional<int> ParseStage(const RealtimeValues& content, std::string& error);  // START, PLANETSEND
std::optional<PatternSend> ParsePatternSend(const RealtimeValues& content, std::string& error);
std::optional<PatternPress> ParsePatternPress(const RealtimeValues& content, std::string& error);
std::optional<RoundScore> ParseRoundScore(const RealtimeValues& content, std::string& error);
std::optional<GameTotals> ParseGameTotals(const RealtimeValues& content, std::string& error);  // GAMEEND, LEFT
// A JOIN is read even when incomplete, so its log line can show what came; `complete` says
// whether it may match.
JoinInfo ParseJoin(const RealtimeValues& content, std::string& error);

// SCORE's percentage for a round that ended: a perfect round arrives at 100, a successful one
// above 50 (75), a failed one at 50 or less (0). The receiver's rules: > 50 success, >= 100 perfect.
float ScorePercent(bool isSuccess, bool isPerpect);
inline bool IsSuccessPercent(float percent) { return percent > 50; }
inline bool IsPerfectPercent(float percent) { return percent >= 100; }

RealtimeValues StartContent(int stage);
RealtimeValues PatternSendContent(float timeLeft, const std::vector<int>& pattern);
RealtimeValues PatternContent(bool hit, int button);
RealtimeValues ScoreContent(bool isSuccess, bool isPerpect, int points);
RealtimeValues GameEndContent(int totalScore, float seconds, int planets);
RealtimeValues PlanetSendContent(int stage);
RealtimeValues JoinContent(const std::string& nickname, const std::string& character);

// The versus result: 1 the player is ahead, 0 a draw, -1 the opponent is ahead. More planets
// broken wins; equal planet counts are decided by points.
int CompareResult(int playerBreaks, int playerScore, int otherBreaks, int otherScore);

}  // namespace ob::versus
