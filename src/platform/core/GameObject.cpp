/*
 * Keeps the object tree: ownership, placement, path look-up, copying, and the moments at which
 * components wake, turn on and turn off. An object in the tree is held by one unique_ptr, in its
 * parent's _children or its scene's _roots, so moving it means taking that pointer out of one list
 * and putting it into another. World placement is computed on request by walking up _parent;
 * nothing is cached here. Activation, reparenting and instantiation end in RefreshSubtree, which
 * compares the flags of components with their state and makes the callbacks still due, unless an
 * ancestor is detached or the scene is being built.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace ob {
namespace {

// Empty parts are dropped, so "/A//B/" gives A and B, and "" or "/" gives an empty list. The parts
// are views into the caller's text and must not outlive it.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start) parts.push_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

// Depth-first over same-named siblings, so a path resolves even when names repeat.
GameObject* FindBelow(const GameObject& from, const std::vector<std::string_view>& parts, size_t i) {
    // i is the next part to match, so reaching the end means `from` itself is the answer. With two
    // siblings A of which only the second holds B, "A/B" fails below the first and goes on to the
    // second.
    if (i == parts.size()) return const_cast<GameObject*>(&from);
    for (auto& ch : from.children()) {
        if (ch->name != parts[i]) continue;
        if (GameObject* hit = FindBelow(*ch, parts, i + 1)) return hit;
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- Transform

Transform* Transform::parent() const { return _owner->_parent ? &_owner->_parent->_transform : nullptr; }

// A null parent makes the object a root of the scene it is already in.
void Transform::SetParent(Transform* p, bool worldPositionStays) {
    _owner->SetParentInternal(p ? p->_owner : nullptr, worldPositionStays);
}

int Transform::childCount() const { return static_cast<int>(_owner->_children.size()); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &_owner->_children[static_cast<size_t>(index)]->_transform;
}

Transform* Transform::Find(std::string_view path) const {
    GameObject* o = _owner->FindChild(path);
    return o ? &o->_transform : nullptr;
}

int Transform::GetSiblingIndex() const {
    // Siblings are the parent's children, or the scene's roots for an object without a parent.
    const auto& list = _owner->_parent ? _owner->_parent->_children : _owner->_scene->_roots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == _owner) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    auto& list = _owner->_parent ? _owner->_parent->_children : _owner->_scene->_roots;
    const int from = GetSiblingIndex();
    if (from < 0) return;
    // Out-of-range requests land on the nearest end, which is what lets SetAsLastSibling pass a
    // huge number.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (index != from) Engine::Get().TouchHierarchy();
    auto self = std::move(list[static_cast<size_t>(from)]);
    // The index counts positions after the removal. In a list of four, moving 1 to 3 leaves three
    // entries, and inserting at 3 appends, so the object ends up at index 3.
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(self));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Affine2 Transform::localToWorldMatrix() const {
    Affine2 m = Affine2::TRS(localPosition.xy(), localEulerAngles.z, localScale.xy());
    for (const GameObject* p = _owner->_parent; p; p = p->_parent) {
        const Transform& t = p->_transform;
        // Each ancestor multiplies from the left, so a point goes through the object's own
        // placement first and the root's last.
        m = Affine2::TRS(t.localPosition.xy(), t.localEulerAngles.z, t.localScale.xy()) * m;
    }
    return m;
}

Vec3 Transform::position() const {
    float z = localPosition.z;
    // z is a plain sum up the chain, untouched by scale or rotation. SetPosition relies on this
    // when it subtracts the parent's z.
    for (const GameObject* p = _owner->_parent; p; p = p->_parent) z += p->_transform.localPosition.z;
    const Vec2 xy = localToWorldMatrix().Apply({0, 0});
    return {xy.x, xy.y, z};
}

void Transform::SetPosition(Vec3 world) {
    const Transform* p = parent();
    if (!p) {
        localPosition = world;
        return;
    }
    const Vec3 pp = p->position();
    // Only the parent's matrix is inverted: localPosition is expressed in the parent's space,
    // before this object's own rotation and scale. For z, a parent at 2 and a target of 5 store 3.
    const Vec2 local = p->worldToLocalMatrix().Apply(world.xy());
    localPosition = {local.x, local.y, world.z - pp.z};
}

// Angles add up without wrapping, so the result may lie outside 0 to 360.
float Transform::rotationZ() const {
    float r = localEulerAngles.z;
    for (const GameObject* p = _owner->_parent; p; p = p->_parent) r += p->_transform.localEulerAngles.z;
    return r;
}

void Transform::SetRotationZ(float worldDegrees) {
    const Transform* p = parent();
    // Undoes the sum in rotationZ: under a parent turned by 30, asking for 90 stores 60.
    localEulerAngles.z = worldDegrees - (p ? p->rotationZ() : 0.0f);
}

// Multiplies scales axis by axis and ignores rotation, so it is only approximate when a turned
// child sits under an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    for (const GameObject* p = _owner->_parent; p; p = p->_parent) {
        s.x *= p->_transform.localScale.x;
        s.y *= p->_transform.localScale.y;
        s.z *= p->_transform.localScale.z;
    }
    return s;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    const Vec2 xy = localToWorldMatrix().Apply(local.xy());
    // The local z is added unscaled, in keeping with position(); InverseTransformPoint subtracts
    // the same amount.
    return {xy.x, xy.y, position().z + local.z};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Vec2 xy = worldToLocalMatrix().Apply(world.xy());
    return {xy.x, xy.y, world.z - position().z};
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string n) : name(std::move(n)), _transform(this) {}

GameObject::~GameObject() {
    // Children before components, and components in reverse order of addition.
    _children.clear();
    while (!_components.empty()) _components.pop_back();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = owned.get();
    if (parent) {
        // Parent and scene are set before the object joins a list, so it can already be placed
        // when others find it there.
        raw->_parent = parent;
        raw->_scene = parent->_scene;
        parent->_children.push_back(std::move(owned));
    } else {
        Scene* s = Engine::Get().creationScene();
        raw->_scene = s;
        s->_roots.push_back(std::move(owned));
    }
    return raw;
}

GameObject* GameObject::Instantiate(const GameObject& origin, GameObject* parent) {
    CloneMap map;
    std::vector<Component*> copies;
    // Every Ref and listener list made while copying enters `fixups`; fixed once the copy is whole.
    CloneFixups fixups;
    std::unique_ptr<GameObject> root;
    {
        CloneFixups::Scope collecting(fixups);
        root = CopyTree(origin, map, copies);
    }
    // References can point anywhere in the copied tree, also to objects copied later, so they are
    // redirected only now that the map is complete. No component has been woken by this method
    // yet.
    fixups.Apply(map);
    for (Component* c : copies) c->RemapReferences(map);

    GameObject* raw = root.get();
    // Not attached to the lifecycle until the whole copy is in place.
    raw->_detached = true;
    if (parent) {
        raw->_parent = parent;
        parent->_children.push_back(std::move(root));
        raw->AssignScene(parent->_scene);
    } else {
        Scene* s = Engine::Get().creationScene();
        s->_roots.push_back(std::move(root));
        raw->AssignScene(s);
    }
    raw->_detached = false;
    // Must follow the clearing of _detached, or RefreshSubtree would return at once and the copy
    // would stay asleep.
    raw->RefreshSubtree();
    return raw;
}

std::unique_ptr<GameObject> GameObject::CopyTree(const GameObject& src, CloneMap& map,
                                                 std::vector<Component*>& copies) {
    // The copy is a fresh object with no scene and no pending destruction; Instantiate assigns the
    // scene once the tree is attached.
    auto dst = std::unique_ptr<GameObject>(new GameObject(src.name));
    dst->tag = src.tag;
    dst->layer = src.layer;
    dst->_activeSelf = src._activeSelf;
    dst->_transform.localPosition = src._transform.localPosition;
    dst->_transform.localEulerAngles = src._transform.localEulerAngles;
    dst->_transform.localScale = src._transform.localScale;
    map.Add(&src, dst.get());
    for (auto& c : src._components) {
        // Components on their way out are not copied, and neither are those whose Clone returns
        // null. Neither kind gets a map entry.
        if (c->_destroying) continue;
        auto clone = c->Clone();
        if (!clone) continue;
        clone->_gameObject = dst.get();
        map.Add(c.get(), clone.get());
        copies.push_back(clone.get());
        dst->_components.push_back(std::move(clone));
    }
    for (auto& ch : src._children) {
        auto copy = CopyTree(*ch, map, copies);
        copy->_parent = dst.get();
        dst->_children.push_back(std::move(copy));
    }
    return dst;
}

void GameObject::Destroy(GameObject* object) {
    if (!object || object->_pendingDestroy) return;
    // The flag makes a second request a no-op, so the object is queued once. The object itself
    // stays in the tree when this returns.
    object->_pendingDestroy = true;
    Engine::Get().TouchHierarchy();
    Engine::Get().QueueDestroy(object);
}

void GameObject::Destroy(Component* component) {
    if (!component || component->_destroying) return;
    Engine::Get().QueueDestroy(component);
}

GameObject* GameObject::Find(std::string_view path) {
    const auto parts = SplitPath(path);
    if (parts.empty()) return nullptr;
    Engine& e = Engine::Get();
    std::vector<Scene*> scenes = e.LoadedScenes();
    // The persistent scene is searched last, so on equal paths an object of a loaded scene wins.
    scenes.push_back(&e.persistentScene());
    for (Scene* s : scenes) {
        for (auto& r : s->roots()) {
            if (r->name != parts[0]) continue;
            // The root has already matched part 0, and FindBelow looks only at children, so it
            // goes on from part 1.
            if (GameObject* hit = FindBelow(*r, parts, 1)) return hit;
        }
    }
    return nullptr;
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object->Root();
    Engine& e = Engine::Get();
    Scene* target = &e.persistentScene();
    if (root->_scene == target) return;
    e.TouchHierarchy();
    // Detaching looks in the roots of the current _scene, so it has to happen before AssignScene
    // changes that pointer.
    auto owned = root->DetachFromOwner();
    target->_roots.push_back(std::move(owned));
    root->AssignScene(target);
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const auto parts = SplitPath(path);
    if (parts.empty()) return nullptr;
    return FindBelow(*this, parts, 0);
}

std::string GameObject::Path() const {
    std::string p = name;
    for (const GameObject* o = _parent; o; o = o->_parent) p = o->name + "/" + p;
    return p;
}

Scene* GameObject::scene() const { return _scene; }

// One inactive ancestor is enough to make the object inactive, whatever its own flag says.
bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (!o->_activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (_activeSelf == value) return;
    _activeSelf = value;
    // Children are visited too, since their activity depends on this flag; those with their own
    // flag off stay off.
    RefreshSubtree();
}

GameObject* GameObject::Root() {
    GameObject* o = this;
    while (o->_parent) o = o->_parent;
    return o;
}

// Checked up the whole chain, so anything added under a copy still in progress also waits.
bool GameObject::LifecycleSuspended() const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (o->_detached) return true;
    return _scene && _scene->_building;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->_gameObject = this;
    // Known while the object is whole (a look-up from a destructor must not see a part of it).
    raw->_concreteType = component_cast::ConcreteTypeNumber(typeid(*raw));
    // Stored before the refresh, so that Awake can already find the component through
    // GetComponent.
    _components.push_back(std::move(c));
    if (!LifecycleSuspended()) RefreshComponent(raw);
}

void GameObject::RefreshComponent(Component* c) {
    Engine& e = Engine::Get();
    if (!c->_awoken && !c->_destroying && activeInHierarchy()) {
        // Set before the call, so a refresh triggered from inside Awake does not wake the
        // component again.
        c->_awoken = true;
        c->Awake();
    }
    // Worked out after Awake, which may have disabled the component or deactivated the object.
    // _isOn records the last state announced, so OnEnable and OnDisable strictly alternate.
    const bool want = c->_awoken && c->_enabled && !c->_destroying && activeInHierarchy();
    if (want && !c->_isOn) {
        c->_isOn = true;
        e.OnComponentOn(c);
        c->OnEnable();
    } else if (!want && c->_isOn) {
        c->_isOn = false;
        e.OnComponentOff(c);
        e.StopAllRoutines(c);
        c->OnDisable();
    }
}

void GameObject::RefreshSubtree() {
    if (LifecycleSuspended()) return;
    // Snapshots: callbacks may add components or move children while we walk.
    std::vector<WeakRef<Component>> comps;
    comps.reserve(_components.size());
    for (auto& c : _components) comps.emplace_back(c.get());
    for (auto& w : comps)
        if (Component* c = w.get(); c && c->_gameObject == this) RefreshComponent(c);
    std::vector<WeakRef<GameObject>> kids;
    kids.reserve(_children.size());
    for (auto& ch : _children) kids.emplace_back(ch.get());
    for (auto& w : kids)
        if (GameObject* ch = w.get(); ch && ch->_parent == this) ch->RefreshSubtree();
}

std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    auto& list = _parent ? _parent->_children : _scene->_roots;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == this) {
            // Moving the pointer out first keeps the object alive through the erase. _scene is
            // left as it was, and the caller must put the result into a list or the object dies.
            auto owned = std::move(*it);
            list.erase(it);
            _parent = nullptr;
            return owned;
        }
    }
    return nullptr;
}

void GameObject::SetParentInternal(GameObject* newParent, bool worldPositionStays) {
    if (newParent == _parent) return;
    // A cycle would cut the subtree off from its scene and make every walk up _parent endless.
    for (GameObject* p = newParent; p; p = p->_parent) {
        if (p == this) {
            Log::Error("cannot make '" + name + "' a child of its own descendant '" + newParent->name + "'");
            return;
        }
    }
    Engine::Get().TouchHierarchy();
    // Measured before detaching, while the old ancestors still count.
    const Vec3 worldPos = _transform.position();
    const float worldRot = _transform.rotationZ();
    const Vec3 worldScale = _transform.lossyScale();

    auto owned = DetachFromOwner();
    if (newParent) {
        _parent = newParent;
        newParent->_children.push_back(std::move(owned));
        AssignScene(newParent->_scene);
    } else {
        _scene->_roots.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        // These setters read the new parent, so they run after the move.
        _transform.SetPosition(worldPos);
        _transform.SetRotationZ(worldRot);
        if (newParent) {
            const Vec3 ps = newParent->_transform.lossyScale();
            // Local scale is world scale divided by the parent's: 6 under a parent of 2 gives 3. A
            // zero parent scale gives 0 instead of a division by zero.
            _transform.localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                                     ps.z != 0 ? worldScale.z / ps.z : 0};
        } else {
            _transform.localScale = worldScale;
        }
    }
    // Indexed, with the size read again each round, because a callback may add components and
    // invalidate iterators.
    for (size_t i = 0; i < _components.size(); ++i)
        if (!_components[i]->_destroying) _components[i]->OnTransformParentChanged();
    // The new ancestors may differ in activity, so components may have to turn on or off.
    RefreshSubtree();
}

void GameObject::AssignScene(Scene* s) {
    _scene = s;
    for (auto& ch : _children) ch->AssignScene(s);
}

}  // namespace ob
