// The pooling both quest lists share: the first hidden box of the pool, else a new copy of the
// template under the list's content; the box handed out goes last under the content and shows.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "frame/Function.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace ob::box_pool {

// `R` is the list's reference type (WeakRef<Box> or Ref<Box>).
template <class Box, class R>
Box* GetUnused(const std::string& name, Box* item, RectTransform* content, std::vector<R>& pool,
               std::vector<R>& inUse) {
    Box* box = nullptr;
    for (auto& b : pool)
        if (Box* p = b.get(); p && !p->gameObject()->activeSelf()) {
            box = p;
            break;
        }
    if (!box) {
        if (!item || !content) return nullptr;
        box = Function::CreateCopiedObject<Box>(name, *item->gameObject(), content->gameObject());
        if (!box) return nullptr;
        box->transform().localScale = Vec3(1, 1, 1);
        pool.emplace_back(box);
    }
    if (content && box->transform().parent() != &content->gameObject()->transform())
        box->transform().SetParent(&content->gameObject()->transform(), false);
    box->transform().SetAsLastSibling();
    box->gameObject()->SetActive(true);
    inUse.emplace_back(box);
    return box;
}

template <class Box, class R>
void Return(Box* target, GameObject* poolParent, std::vector<R>& inUse) {
    if (!target) return;
    inUse.erase(std::remove_if(inUse.begin(), inUse.end(), [&](const R& b) { return b.get() == target; }), inUse.end());
    if (poolParent) target->transform().SetParent(&poolParent->transform(), false);
    target->gameObject()->SetActive(false);
}

template <class R>
void ReturnAll(GameObject* poolParent, std::vector<R>& inUse) {
    const std::vector<R> all = inUse;
    for (const auto& b : all) Return(b.get(), poolParent, inUse);
    inUse.clear();
}

}  // namespace ob::box_pool
