/*
 * Builds an animator controller from JSON text. The document is first merged with the bases it
 * extends; then parameters, clips, states and transitions are built in that order, because states
 * look up clips by name and transitions look up states and parameters. Helpers report bad data by
 * throwing, and ParseController turns that into a message and a null result. A file is therefore
 * rejected as a whole at its first error, and no half-built controller reaches the caller.
 */
#include "platform/anim/AnimationLoader.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/io/Resources.h"

namespace ob {

namespace {

using nlohmann::json;

// Derives from std::runtime_error so that ParseController's std::exception handler takes it
// together with the JSON library's own exceptions.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Replaces ${NAME} in every string of the document.
void Substitute(json& node, const std::map<std::string, std::string>& vars) {
    if (node.is_string()) {
        std::string s = node.get<std::string>();
        for (const auto& [k, v] : vars) {
            const std::string token = "${" + k + "}";
            // The search resumes after the inserted text, so a value that contains its own token
            // cannot loop forever. Variables are applied in name order: text inserted for A may
            // hold a token of B, which is replaced next, but a token of A inserted by B stays.
            for (size_t at = s.find(token); at != std::string::npos; at = s.find(token, at + v.size()))
                s.replace(at, token.size(), v);
        }
        node = s;
    } else if (node.is_array() || node.is_object()) {
        // Iterating an object visits its values only, so tokens in keys, such as clip names, are
        // not replaced.
        for (auto& child : node) Substitute(child, vars);
    }
}

// A missing key gives the fallback, but a present key of the wrong type throws, so a mistyped
// value is not silently replaced by the default. Flag and Str follow the same rule.
float Num(const json& j, const char* key, float fallback) {
    if (!j.contains(key)) return fallback;
    const json& v = j.at(key);
    if (!v.is_number()) throw LoadError(std::string("\"") + key + "\" must be a number");
    return v.get<float>();
}

bool Flag(const json& j, const char* key, bool fallback) {
    if (!j.contains(key)) return fallback;
    const json& v = j.at(key);
    if (!v.is_boolean()) throw LoadError(std::string("\"") + key + "\" must be true or false");
    return v.get<bool>();
}

// Without a fallback, an absent key reads as an empty string, which callers test to detect a
// missing required entry.
std::string Str(const json& j, const char* key, const std::string& fallback = {}) {
    if (!j.contains(key)) return fallback;
    const json& v = j.at(key);
    if (!v.is_string()) throw LoadError(std::string("\"") + key + "\" must be a string");
    return v.get<std::string>();
}

AnimatorParameterType ParamType(const std::string& s) {
    if (s == "trigger") return AnimatorParameterType::Trigger;
    if (s == "bool") return AnimatorParameterType::Bool;
    if (s == "int") return AnimatorParameterType::Int;
    if (s == "float") return AnimatorParameterType::Float;
    throw LoadError("unknown parameter type \"" + s + "\"");
}

ConditionMode Mode(const std::string& s) {
    if (s == "If") return ConditionMode::If;
    if (s == "IfNot") return ConditionMode::IfNot;
    if (s == "Greater") return ConditionMode::Greater;
    if (s == "Less") return ConditionMode::Less;
    if (s == "Equals") return ConditionMode::Equals;
    if (s == "NotEqual") return ConditionMode::NotEqual;
    throw LoadError("unknown condition \"" + s + "\"");
}

// Reads the three optional lists into a new clip. Keys may be listed in any order, since Finish
// sorts them at the end.
AnimationClipPtr ParseClip(const std::string& name, const json& j) {
    if (!j.is_object()) throw LoadError("clip \"" + name + "\" must be an object");
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = Num(j, "length", 0);
    clip->loop = Flag(j, "loop", false);
    if (j.contains("curves")) {
        for (const json& c : j.at("curves")) {
            FloatCurve curve;
            curve.path = Str(c, "path");
            const std::string prop = Str(c, "property");
            if (!ParseAnimProperty(prop, curve.property))
                throw LoadError("clip \"" + name + "\": unknown property \"" + prop + "\"");
            // The active flag holds its value by default, because blending from 1 to 0 would give
            // fractions, which count as active until the very end. An explicit "step" still
            // overrides this.
            curve.step = Flag(c, "step", curve.property == AnimProperty::Active);
            if (!c.contains("keys") || !c.at("keys").is_array())
                throw LoadError("clip \"" + name + "\": curve of " + prop + " needs \"keys\"");
            for (const json& k : c.at("keys")) {
                if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !(k[1].is_number() || k[1].is_boolean()))
                    throw LoadError("clip \"" + name + "\": a key of " + prop + " must be [time, value]");
                // Lets the keys of an active curve be written as true and false, stored as 1 and
                // 0.
                const float value = k[1].is_boolean() ? (k[1].get<bool>() ? 1.0f : 0.0f) : k[1].get<float>();
                curve.keys.push_back({k[0].get<float>(), value});
            }
            clip->curves.push_back(std::move(curve));
        }
    }
    if (j.contains("sprites")) {
        for (const json& c : j.at("sprites")) {
            SpriteCurve curve;
            curve.path = Str(c, "path");
            if (!c.contains("keys") || !c.at("keys").is_array())
                throw LoadError("clip \"" + name + "\": a sprite curve needs \"keys\"");
            for (const json& k : c.at("keys")) {
                if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_string())
                    throw LoadError("clip \"" + name + "\": a sprite key must be [time, \"sprite\"]");
                SpriteKey key;
                key.time = k[0].get<float>();
                key.sprite = k[1].get<std::string>();
                curve.keys.push_back(std::move(key));
            }
            clip->spriteCurves.push_back(std::move(curve));
        }
    }
    if (j.contains("events")) {
        for (const json& e : j.at("events")) {
            AnimationEvent ev;
            ev.time = Num(e, "time", 0);
            ev.function = Str(e, "function");
            if (ev.function.empty()) throw LoadError("clip \"" + name + "\": an event needs \"function\"");
            ev.stringParameter = Str(e, "string");
            ev.floatParameter = Num(e, "float", 0);
            // Read through a float: 2.7 becomes 2, and whole numbers above 16777216 may lose their
            // last digits.
            ev.intParameter = static_cast<int>(Num(e, "int", 0));
            clip->events.push_back(std::move(ev));
        }
    }
    // Sorts the lists and treats the file's "length" as a minimum, so a clip without one ends at
    // its last key or event.
    clip->Finish();
    return clip;
}

// Needs a controller whose states and parameters are already complete, since the target and the
// conditions are checked against them by name.
AnimatorTransition ParseTransition(const json& j, const RuntimeAnimatorController& rac) {
    AnimatorTransition t;
    const std::string to = Str(j, "to");
    t.destination = rac.FindState(to);
    if (t.destination < 0) throw LoadError("transition to unknown state \"" + to + "\"");
    // Giving an "exitTime" implies that it is used: {"exitTime": 0.9} alone turns the flag on,
    // while an explicit "hasExitTime": false keeps it off.
    t.hasExitTime = Flag(j, "hasExitTime", j.contains("exitTime"));
    t.exitTime = Num(j, "exitTime", 1);
    t.duration = Num(j, "duration", 0);
    t.offset = Num(j, "offset", 0);
    t.canTransitionToSelf = Flag(j, "canTransitionToSelf", false);
    if (j.contains("conditions")) {
        for (const json& c : j.at("conditions")) {
            AnimatorCondition cond;
            // Short form, such as ["Greater", "speed", 0.5]; the threshold may be left out. The
            // object form below defaults to mode If and threshold 0.
            if (c.is_array() && c.size() >= 2 && c[0].is_string() && c[1].is_string()) {
                cond.mode = Mode(c[0].get<std::string>());
                cond.parameter = c[1].get<std::string>();
                if (c.size() >= 3) {
                    if (!c[2].is_number()) throw LoadError("a condition's threshold must be a number");
                    cond.threshold = c[2].get<float>();
                }
            } else if (c.is_object()) {
                cond.mode = Mode(Str(c, "mode", "If"));
                cond.parameter = Str(c, "parameter");
                cond.threshold = Num(c, "threshold", 0);
            } else {
                throw LoadError("a condition must be [\"If\", \"name\"] or an object");
            }
            if (rac.FindParameter(cond.parameter) < 0)
                throw LoadError("condition on unknown parameter \"" + cond.parameter + "\"");
            t.conditions.push_back(std::move(cond));
        }
    }
    return t;
}

// Returns the document with its whole chain of bases merged in. Each base is resolved with its own
// variables first, so tokens it leaves open can still be filled by the file that extends it.
json ReadDocument(std::string_view text, std::string_view source, int depth) {
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) throw LoadError("not a JSON object");
    if (!doc.contains("extends")) return doc;
    // The first file has depth 0, so a chain may hold up to five bases. The limit also ends a
    // circle of files that extend each other, which would otherwise recurse without end.
    if (depth > 4) throw LoadError("\"extends\" nests too deep");
    const std::string basePath = Str(doc, "extends");
    std::string baseText;
    if (!Resources::ReadText(basePath, {".json"}, baseText)) throw LoadError("base \"" + basePath + "\" not found");
    json base = ReadDocument(baseText, basePath, depth + 1);
    std::map<std::string, std::string> vars;
    if (doc.contains("vars")) {
        for (auto& [k, v] : doc.at("vars").items()) {
            if (!v.is_string()) throw LoadError("var \"" + k + "\" must be a string");
            vars[k] = v.get<std::string>();
        }
    }
    // Must come before the merge: the variables apply to the base's text only, and the extending
    // file's own entries are taken as written.
    Substitute(base, vars);
    // The extending file's own entries win.
    for (auto& [k, v] : doc.items()) {
        if (k == "extends" || k == "vars") continue;
        // Clips merge by name, so a file can replace one clip and inherit the rest. A replaced
        // clip is taken whole; its curves are not combined with the base's.
        if (k == "clips" && base.contains("clips") && v.is_object()) {
            for (auto& [ck, cv] : v.items()) base["clips"][ck] = cv;
            continue;
        }
        // Other entries replace the base's completely: a file that gives "states" must list all
        // the states it wants.
        base[k] = v;
    }
    (void)source;
    return base;
}

}  // namespace

// On failure the message is logged and, if requested, copied to `error`; on success `error` is
// left untouched.
RuntimeAnimatorControllerPtr AnimationLoader::ParseController(std::string_view text, std::string_view source,
                                                              std::string* error) {
    try {
        json doc = ReadDocument(text, source, 0);
        auto rac = std::make_shared<RuntimeAnimatorController>();
        rac->name = Str(doc, "name");
        // Falls back to the last part of the source path: "ui/door" gives "door". Any extension in
        // the path is kept.
        if (rac->name.empty()) {
            const size_t slash = source.rfind('/');
            rac->name = std::string(slash == std::string_view::npos ? source : source.substr(slash + 1));
        }
        if (doc.contains("parameters")) {
            for (const json& p : doc.at("parameters")) {
                AnimatorParameter param;
                param.name = Str(p, "name");
                if (param.name.empty()) throw LoadError("a parameter needs a \"name\"");
                param.type = ParamType(Str(p, "type", "trigger"));
                // Defaults are stored as floats whatever the parameter's type, so true becomes 1
                // and a missing default 0.
                if (p.contains("default") && p.at("default").is_boolean())
                    param.defaultValue = p.at("default").get<bool>() ? 1.0f : 0.0f;
                else param.defaultValue = Num(p, "default", 0);
                if (rac->FindParameter(param.name) >= 0) throw LoadError("parameter \"" + param.name + "\" repeats");
                rac->parameters.push_back(std::move(param));
            }
        }
        // Needed only while states are built. States that name the same clip share one object, and
        // a clip that no state uses is dropped at the end.
        std::map<std::string, AnimationClipPtr> clips;
        if (doc.contains("clips")) {
            for (auto& [name, c] : doc.at("clips").items()) clips[name] = ParseClip(name, c);
        }
        if (!doc.contains("states") || !doc.at("states").is_array() || doc.at("states").empty())
            throw LoadError("\"states\" must list at least one state");
        for (const json& s : doc.at("states")) {
            AnimatorState state;
            state.name = Str(s, "name");
            if (state.name.empty()) throw LoadError("a state needs a \"name\"");
            if (rac->FindState(state.name) >= 0) throw LoadError("state \"" + state.name + "\" repeats");
            const std::string clipName = Str(s, "clip");
            // A state without a clip is allowed and keeps a null one.
            if (!clipName.empty()) {
                auto it = clips.find(clipName);
                if (it == clips.end())
                    throw LoadError("state \"" + state.name + "\" plays unknown clip \"" + clipName + "\"");
                state.clip = it->second;
            }
            state.speed = Num(s, "speed", 1);
            rac->states.push_back(std::move(state));
        }
        // Transitions take a second pass so that a state can lead to one listed after it. Each
        // entry added exactly one state above or threw, so index i means the same state in both
        // lists.
        const json& states = doc.at("states");
        for (size_t i = 0; i < states.size(); ++i) {
            if (!states[i].contains("transitions")) continue;
            for (const json& t : states[i].at("transitions")) {
                // Rethrown with the state's name, since the message of ParseTransition does not
                // tell which state the transition belongs to.
                try {
                    rac->states[i].transitions.push_back(ParseTransition(t, *rac));
                } catch (const LoadError& e) {
                    throw LoadError("state \"" + rac->states[i].name + "\": " + e.what());
                }
            }
        }
        if (doc.contains("anyState")) {
            for (const json& t : doc.at("anyState")) rac->anyStateTransitions.push_back(ParseTransition(t, *rac));
        }
        const std::string def = Str(doc, "defaultState");
        // Without the entry, the controller keeps the default state it was constructed with.
        if (!def.empty()) {
            rac->defaultState = rac->FindState(def);
            if (rac->defaultState < 0) throw LoadError("unknown default state \"" + def + "\"");
        }
        return rac;
    } catch (const std::exception& e) {
        const std::string message = "Animation file " + std::string(source) + ": " + e.what();
        if (error) *error = message;
        Log::Error(message);
        return nullptr;
    }
}

// A file that cannot be read is reported only through `error`, not logged, unlike a parse failure.
// Callers that pass no `error` see just the null result.
RuntimeAnimatorControllerPtr AnimationLoader::LoadController(std::string_view resourcePath, std::string* error) {
    std::string text;
    if (!Resources::ReadText(resourcePath, {".json"}, text)) {
        if (error) *error = "Animation file " + std::string(resourcePath) + " not found";
        return nullptr;
    }
    return ParseController(text, resourcePath, error);
}

}  // namespace ob
