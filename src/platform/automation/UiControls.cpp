/*
 * Searches the object trees of the loaded scenes and the persistent scene for controls a tap can
 * reach and for the focused input field. ReachableControls walks the active objects from the roots
 * down and records each control it finds, and FindControlByText picks the single match out of that
 * list. Nothing is kept between calls, so the results describe the trees only as they were at that
 * moment.
 */
#include "platform/automation/UiControls.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace ob {
namespace {

// Takes presses or clicks: a component the event system would hand them to.
bool IsControl(const GameObject& o) {
    for (const auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (dynamic_cast<const IPointerClickHandler*>(c.get()) || dynamic_cast<const IPointerDownHandler*>(c.get()))
            return true;
    }
    return false;
}

// The first call passes true for the control itself and the recursion passes false, so the walk
// stops at a nested control and leaves its texts to that control. An object's own text comes
// before those of its children.
void CollectLabels(const GameObject& o, bool isControl, std::vector<std::string>& out) {
    if (!o.activeInHierarchy()) return;
    if (!isControl && IsControl(o)) return;  // a control inside shows its own labels
    if (const Text* t = o.GetComponent<Text>(); t && t->isActiveAndEnabled()) {
        std::string shown = t->displayedText();
        if (!shown.empty()) out.push_back(std::move(shown));
    }
    for (const auto& child : o.children()) CollectLabels(*child, false, out);
}

void Walk(Engine& engine, GameObject& o, std::vector<UiControl>& out) {
    if (!o.activeInHierarchy()) return;
    if (auto* rt = o.GetComponent<RectTransform>();
        rt && IsControl(o) && o.GetComponentInParent<Canvas>() && engine.ScreenPointOf(o)) {
        UiControl c;
        c.object = &o;
        c.path = o.Path();
        CollectLabels(o, true, c.labels);
        c.screen = rt->WorldBounds();
        const Selectable* s = o.GetComponent<Selectable>();
        // Without a Selectable there is no interactable state to ask for, so the control counts as
        // usable.
        c.interactable = !s || s->IsInteractable();
        out.push_back(std::move(c));
    }
    // The walk goes on below a control too, so nested controls get entries of their own, after
    // their parent's.
    for (const auto& child : o.children()) Walk(engine, *child, out);
}

}  // namespace

std::string UiControl::Label() const {
    std::string line;
    for (const std::string& l : labels) {
        if (!line.empty()) line += ' ';
        line += l;
    }
    return line;
}

namespace {

std::vector<Scene*> AllScenes(Engine& engine) {
    std::vector<Scene*> scenes = engine.LoadedScenes();
    scenes.push_back(&engine.persistentScene());
    return scenes;
}

InputField* FindFocused(GameObject& o) {
    if (!o.activeInHierarchy()) return nullptr;
    if (auto* field = o.GetComponent<InputField>(); field && field->isActiveAndEnabled() && field->isFocused())
        return field;
    for (const auto& child : o.children())
        if (InputField* f = FindFocused(*child)) return f;
    return nullptr;
}

}  // namespace

std::vector<UiControl> ReachableControls(Engine& engine) {
    std::vector<UiControl> out;
    for (Scene* scene : AllScenes(engine))
        for (const auto& root : scene->roots()) Walk(engine, *root, out);
    return out;
}

InputField* FocusedInputField(Engine& engine) {
    for (Scene* scene : AllScenes(engine))
        for (const auto& root : scene->roots())
            if (InputField* f = FindFocused(*root)) return f;
    return nullptr;
}

GameObject* FindControlByText(Engine& engine, const std::string& text, std::string& why) {
    // Both lists point into controls, which must stay unchanged until the return. The object
    // handed back belongs to its scene, not to that vector.
    std::vector<const UiControl*> shown, usable;
    const std::vector<UiControl> controls = ReachableControls(engine);
    for (const UiControl& c : controls) {
        // A control with the labels "Play" and "2" matches "Play", "2" and "Play 2".
        bool match = c.Label() == text;
        for (const std::string& l : c.labels) match = match || l == text;
        if (!match) continue;
        shown.push_back(&c);
        if (c.interactable) usable.push_back(&c);
    }
    // Disabled matches do not make the text ambiguous: one usable control among several shown is
    // still returned.
    if (usable.size() == 1) return usable[0]->object;
    if (usable.empty()) {
        why = shown.empty() ? "no control a tap can reach shows \"" + text + "\""
                            : "the control showing \"" + text + "\" (" + shown[0]->path + ") is not interactable";
        return nullptr;
    }
    why = std::to_string(usable.size()) + " controls show \"" + text + "\":";
    for (const UiControl* c : usable) why += " " + c->path;
    return nullptr;
}

}  // namespace ob
