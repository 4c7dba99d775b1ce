/*
 * Keeps one chosen index into a list of options and, when tapped, opens a copy of the template to
 * pick another. Show() builds a clear blocker button and, one sorting step above it, the list with
 * a toggle for each option; _list and _blocker refer to the two while they are open. Picking a row
 * runs OnSelectItem, which sets the value and then hides the list, while a tap on the blocker only
 * hides it. Code that edits the options directly has to call RefreshShownValue() for the caption
 * to follow.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace ob {
namespace {
constexpr int kListSortingOrder = 30000;

// The copy of `part` (inside `original`) in `copy`, found by the same child path.
template <class T>
T* Counterpart(const GameObject& original, GameObject& copy, const T* part) {
    if (!part) return nullptr;
    // Indices are gathered from the part upward and walked in reverse: 2 then 0 means the copy's
    // child 0, then that one's child 2. The part must lie inside the original, and the copy must
    // still have the same child order.
    std::vector<int> path;
    for (const GameObject* o = part->gameObject(); o && o != &original; o = o->parent())
        path.push_back(o->transform().GetSiblingIndex());
    GameObject* at = &copy;
    for (auto it = path.rbegin(); it != path.rend() && at; ++it) {
        Transform* child = at->transform().GetChild(*it);
        at = child ? child->gameObject() : nullptr;
    }
    return at ? at->GetComponent<T>() : nullptr;
}
}  // namespace

// The open list belongs to the template's opening; a copy starts closed.
void Dropdown::RemapReferences(const CloneMap&) {
    _list = nullptr;
    _blocker = nullptr;
}

void Dropdown::Start() {
    Selectable::Start();
    if (RectTransform* t = listTemplate.get()) t->gameObject()->SetActive(false);
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    // The open list and blocker hang under the root canvas, not under the dropdown, so they would
    // stay on screen without this.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::SetValueWithoutNotify(int v) {
    // With three options, 7 becomes 2 and -1 becomes 0. The empty case is split off because
    // std::clamp needs its upper bound not to be below the lower one, and here it would be -1.
    _value = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    RefreshShownValue();
}

void Dropdown::SetValue(int v) {
    const int next = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    // An unchanged value raises no event, so picking the current row again merely closes the list.
    if (next == _value) return;
    _value = next;
    RefreshShownValue();
    // Invoked last, so listeners already find the new value and caption in place.
    onValueChanged.Invoke(_value);
}

void Dropdown::RefreshShownValue() {
    // With no options the index 0 is out of range, so the caption is emptied and its picture
    // switched off.
    const OptionData* o =
        _value >= 0 && _value < static_cast<int>(options.size()) ? &options[static_cast<size_t>(_value)] : nullptr;
    if (Text* t = captionText.get()) t->text = o ? o->text : std::string();
    if (Image* i = captionImage.get()) {
        i->sprite = o ? o->image : nullptr;
        i->SetEnabled(i->sprite != nullptr);
    }
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options.push_back(OptionData{t, nullptr});
    RefreshShownValue();
}

// Resets the index without raising onValueChanged; a caller that depends on the event has to react
// by itself.
void Dropdown::ClearOptions() {
    options.clear();
    _value = 0;
    RefreshShownValue();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (IsExpanded()) Hide();
    else Show();
}

void Dropdown::Show() {
    RectTransform* tmpl = listTemplate.get();
    if (!isActiveAndEnabled() || !IsInteractable() || IsExpanded() || !tmpl) return;
    Canvas* canvas = GetComponentInParent<Canvas>();
    if (!canvas) return;
    GameObject* root = canvas->rootCanvas()->gameObject();
    const Toggle* itemToggle = tmpl->gameObject()->GetComponentInChildren<Toggle>(true);
    // Checked before anything is created, so a template without an item toggle leaves no blocker
    // behind.
    if (!itemToggle) return;

    // The blocker covers the screen under the list; a tap on it closes the list.
    RectTransform* blockerRect = RectTransform::Create("Blocker", root);
    blockerRect->Stretch();
    auto* blockerCanvas = blockerRect->gameObject()->AddComponent<Canvas>();
    blockerCanvas->overrideSorting = true;
    // At 29999 the blocker lies just under the list at 30000, so rows get their own taps and taps
    // elsewhere close the list.
    blockerCanvas->sortingOrder = kListSortingOrder - 1;
    blockerRect->gameObject()->AddComponent<Image>()->color = Color::Clear();
    blockerRect->gameObject()->AddComponent<Button>()->onClick.Add([this] { Hide(); });
    _blocker = blockerRect->gameObject();

    // The list is a copy of the template, in the template's place, moved to the top canvas.
    tmpl->SyncChain();
    RectTransform::SyncTree(tmpl->gameObject());
    GameObject* list = GameObject::Instantiate(*tmpl->gameObject(), tmpl->gameObject()->parent());
    list->name = "Dropdown List";
    auto* listRect = list->GetComponent<RectTransform>();
    listRect->SetAnchorMin(tmpl->anchorMin());
    listRect->SetAnchorMax(tmpl->anchorMax());
    listRect->SetPivot(tmpl->pivot());
    listRect->SetSizeDelta(tmpl->sizeDelta());
    list->transform().localPosition = tmpl->transform().localPosition;
    list->transform().localScale = tmpl->transform().localScale;
    listRect->Sync();
    // Moved only after its rectangle is set and synced: anchors are relative to the parent, so
    // they have to be resolved beside the template first.
    list->transform().SetParent(&root->transform(), true);
    auto* listCanvas = list->AddComponent<Canvas>();
    listCanvas->overrideSorting = true;
    listCanvas->sortingOrder = kListSortingOrder;
    _list = list;

    // The parts are looked up before rows are added, while the copy still has the template's child
    // order.
    Toggle* itemTemplate = Counterpart(*tmpl->gameObject(), *list, itemToggle);
    Text* itemLabel = Counterpart(*tmpl->gameObject(), *list, itemText.get());
    Image* itemPicture = Counterpart(*tmpl->gameObject(), *list, itemImage.get());
    if (!itemTemplate) return;
    GameObject* itemObject = itemTemplate->gameObject();
    auto* itemRect = itemObject->GetComponent<RectTransform>();
    const float itemHeight = itemRect ? itemRect->rect().height : 0;
    const Vec2 firstPosition = itemRect ? itemRect->anchoredPosition() : Vec2{};
    // The copied item now serves as the pattern for the rows and stays hidden itself. It is
    // switched off before the list is switched on, so it does not appear as an extra row.
    itemObject->SetActive(false);
    list->SetActive(true);

    for (size_t i = 0; i < options.size(); ++i) {
        GameObject* item = GameObject::Instantiate(*itemObject, itemObject->parent());
        item->name = "Item " + std::to_string(i) + ": " + options[i].text;
        if (auto* rt = item->GetComponent<RectTransform>()) {
            // Rows run downward because y points up: with a height of 80 and a first y of -40, row
            // 2 sits at -40 - 160 = -200.
            rt->SetAnchoredPosition({firstPosition.x, firstPosition.y - itemHeight * static_cast<float>(i)});
        }
        if (itemLabel) {
            if (Text* label = Counterpart(*itemObject, *item, itemLabel)) label->text = options[i].text;
        }
        if (itemPicture) {
            if (Image* picture = Counterpart(*itemObject, *item, itemPicture)) {
                picture->sprite = options[i].image;
                picture->SetEnabled(options[i].image != nullptr);
            }
        }
        Toggle* toggle = item->GetComponent<Toggle>();
        // Marks the current row silently and before the handler is attached, so that filling the
        // list does not count as a pick.
        toggle->SetIsOnWithoutNotify(static_cast<int>(i) == _value);
        const int index = static_cast<int>(i);
        // The new toggle state is ignored: tapping the row that is already on turns it off, yet
        // still counts as choosing it. The index is captured by value because each row needs its
        // own.
        toggle->onValueChanged.Add([this, index](bool) { OnSelectItem(index); });
        item->SetActive(true);
    }
    // Grow the item holder so every item fits (a scroll view inside the template scrolls it).
    if (GameObject* holder = itemObject->parent())
        if (auto* holderRect = holder->GetComponent<RectTransform>(); holderRect && holder != list)
            holderRect->SetSizeDelta(
                {holderRect->sizeDelta().x,
                 std::max(holderRect->sizeDelta().y, itemHeight * static_cast<float>(options.size()))});
}

void Dropdown::Hide() {
    // Both references may be empty, so calling this while the list is closed does nothing;
    // OnDisable relies on that.
    if (GameObject* l = _list.get()) GameObject::Destroy(l);
    if (GameObject* b = _blocker.get()) GameObject::Destroy(b);
    _list = nullptr;
    _blocker = nullptr;
}

void Dropdown::OnSelectItem(int index) {
    SetValue(index);
    Hide();
}

}  // namespace ob
