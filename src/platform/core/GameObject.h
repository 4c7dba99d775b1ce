// GameObject and Transform: the scene graph. A GameObject owns its components and its children;
// root objects are owned by their Scene. Transform is the placement part of a GameObject (local
// position, rotation about z in degrees, scale), composed down the hierarchy as a 2D affine map;
// z of the position is carried for ordering only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ob {

class Scene;
class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : _owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return _owner; }

    Vec3 localPosition{};
    Vec3 localEulerAngles{};  // only z turns the picture; x and y are kept for callers that set them
    Vec3 localScale = Vec3::One();

    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    // A direct or deeper child by slash path ("A/B"); nullptr when missing. Inactive children count.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    Affine2 localToWorldMatrix() const;
    Affine2 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }

    Vec3 position() const;
    void SetPosition(Vec3 world);
    float rotationZ() const;  // world rotation about z, degrees
    void SetRotationZ(float worldDegrees);
    Vec3 lossyScale() const;
    void SetLocalPositionAndRotation(Vec3 pos, Vec3 euler) {
        localPosition = pos;
        localEulerAngles = euler;
    }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    void Translate(Vec3 delta) { localPosition += delta; }

private:
    GameObject* _owner;
};

class GameObject : public Object {
public:
    // Creates an object under `parent`, or as a root of the scene objects are being created in
    // (the scene being built, else the active scene).
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // Copies `origin` with its whole hierarchy and components under `parent` (a root when null),
    // at the world origin with no rotation. Lifecycle calls run on the copy as on a new object.
    static GameObject* Instantiate(const GameObject& origin, GameObject* parent = nullptr);
    // Destroys the object (with its children) or the component at the end of the frame.
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);
    // Finds by slash path from a root of any loaded scene, persistent objects included.
    // Unlike a player-facing search, inactive objects are found too.
    static GameObject* Find(std::string_view path);
    // Keeps the object's root across scene loads.
    static void DontDestroyOnLoad(GameObject* object);

    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag;
    int layer = 0;

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool value);

    GameObject* parent() const { return _parent; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return _children; }
    GameObject* FindChild(std::string_view path) const;
    std::string Path() const;
    Scene* scene() const;
    bool IsPendingDestroy() const { return _pendingDestroy; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (!c->_destroying)
                if (auto* t = c->template As<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : _components)
            if (!c->_destroying)
                if (auto* t = c->template As<T>()) out.push_back(t);
    }
    // This object first, then its children depth first. Inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : _children)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        GetComponents(out);
        for (auto& ch : _children) ch->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->_parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

private:
    friend class Transform;
    friend class Component;
    friend class Engine;
    friend class Scene;

    explicit GameObject(std::string name);
    void AttachComponent(std::unique_ptr<Component> c);
    // Brings every component of this subtree to the state its flags call for (Awake, OnEnable, OnDisable).
    void RefreshSubtree();
    void RefreshComponent(Component* c);
    bool LifecycleSuspended() const;
    void SetParentInternal(GameObject* newParent, bool worldPositionStays);
    std::unique_ptr<GameObject> DetachFromOwner();
    void AssignScene(Scene* s);
    static std::unique_ptr<GameObject> CopyTree(const GameObject& src, CloneMap& map, std::vector<Component*>& copies);
    GameObject* Root();

    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<GameObject>> _children;
    GameObject* _parent = nullptr;
    Scene* _scene = nullptr;
    bool _activeSelf = true;
    bool _pendingDestroy = false;
    bool _detached = false;  // being built by Instantiate: no lifecycle calls yet
};

template <class T>
T* Component::GetComponent() const {
    return _gameObject ? _gameObject->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject ? _gameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return _gameObject ? _gameObject->GetComponentInParent<T>() : nullptr;
}

}  // namespace ob
