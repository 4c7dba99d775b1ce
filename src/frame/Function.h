// Small utilities shared across the game: number and time texts for the interface, coloured
// rich text, copies of template objects for the pools, and the development log operations
// (which write nothing in a release build).
#pragma once

#include <string>
#include <string_view>

#include "platform/core/DateTime.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace ob {

class Canvas;

struct FullTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const FullTime&) const = default;
};

class Function {
public:
    // count <= 0: general format with up to 7 significant digits; else exactly `count` decimals,
    // rounded half away from zero.
    static std::string FloatToDigitString(float value, int count);
    // Short count text: 999, 1.2K, 99.9K, 0.1M, 2.5M, 0.1G.
    static std::string GetCharNumber(long long value);
    static std::string GetColorRichText(std::string_view str, const Color& color);
    static std::string GetColorRichText(std::string_view str, std::string_view colorHex);
    // Eight upper-case hexadecimal digits: red, green, blue, alpha.
    static std::string ColorToHex(const Color& color);

    static FullTime SecToFullTime(long long sec);
    static FullTime SecToFullTime(std::string_view sec);
    static FullTime SecToFullTime(const TimeSpan& span);
    static TimeSpan GetFlowTime(const DateTime& afterTime, const DateTime& beforeTime) {
        return afterTime - beforeTime;
    }

    // Copies the template `origin` at the world origin with no rotation, under `parent` when given.
    // With isResetTransform the copy sits at the parent's origin, unrotated, at scale one; without
    // it (and with a parent) it takes the template's local position and rotation.
    // `isWorldStay` is accepted for the callers' sake and has no effect.
    static GameObject* CreateCopiedObject(std::string name, const GameObject& origin, GameObject* parent,
                                          bool isWorldStay = false, bool isResetTransform = false);
    template <class T>
    static T* CreateCopiedObject(std::string name, const GameObject& origin, GameObject* parent,
                                 bool isWorldStay = false, bool isResetTransform = false) {
        GameObject* copy = CreateCopiedObject(std::move(name), origin, parent, isWorldStay, isResetTransform);
        return copy ? copy->GetComponentInChildren<T>(true) : nullptr;
    }

    // A screen point (pixels, origin bottom-left) in the space of `canvas`'s own rectangle, for
    // placing things under it where a pointer is (touch particles). Interface canvases are laid
    // out in screen pixels, so this is the point seen from the canvas's transform.
    static Vec2 MousePositionToCanvasSpace(const Canvas& canvas, Vec2 mousePos);

    // Development log: printed by development builds only.
    static void Log(std::string_view content = "");
    static void LogWarning(std::string_view content = "");
    static void LogError(std::string_view content = "");
    template <class... A>
    static void Log(std::string_view format, const A&... contents) {
        Log(Format(format, {ToText(contents)...}));
    }
    template <class... A>
    static void LogWarning(std::string_view format, const A&... contents) {
        LogWarning(Format(format, {ToText(contents)...}));
    }
    template <class... A>
    static void LogError(std::string_view format, const A&... contents) {
        LogError(Format(format, {ToText(contents)...}));
    }

    // "{0} and {1}" style composite formatting with plain placeholders.
    static std::string Format(std::string_view format, std::initializer_list<std::string> args);

private:
    static std::string ToText(const std::string& s) { return s; }
    static std::string ToText(std::string_view s) { return std::string(s); }
    static std::string ToText(const char* s) { return s ? s : ""; }
    template <class N>
    static std::string ToText(const N& n) {
        return std::to_string(n);
    }
};

}  // namespace ob
