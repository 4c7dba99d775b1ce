/*
 * Compares claim records and converts them to and from an object graph whose root holds one
 * dictionary. ToNrbf and FromNrbf must agree on the class name and member name.
 */
#include "data/ClearQuestData.h"

#include "data/nrbf/DotNetNames.h"
#include "data/nrbf/GraphView.h"

namespace ob {

bool ClearQuestData::SameContent(const ClearQuestData& o) const {
    // Equal sizes let the loop below test just one iterator for the end. The maps are walked in
    // step, so the same entries in another order count as different.
    if (questClearDictionary.size() != o.questClearDictionary.size()) return false;
    auto a = questClearDictionary.begin();
    auto b = o.questClearDictionary.begin();
    for (; a != questClearDictionary.end(); ++a, ++b)
        if (a->first != b->first || a->second != b->second || a->second.Kind() != b->second.Kind()) return false;
    return true;
}

void ClearQuestData::ToNrbf(nrbf::GraphBuilder& b) const {
    static const auto layout =
        nrbf::GraphBuilder::Layout(ClassName, nrbf::names::kGameLibrary,
                                   {{"questClearDictionary", nrbf::GraphBuilder::StringDateTimeDictionaryType()}});
    // The root is added without values and filled in once the dictionary exists; its index is kept
    // meanwhile.
    const nrbf::ObjectIndex root = b.graph().AddClass(layout, {});
    const nrbf::Value dict = b.StringDateTimeDictionary(questClearDictionary);
    b.graph().at(root).values = {dict};
    b.graph().root = nrbf::Value::Ref(root);
}

ClearQuestData ClearQuestData::FromNrbf(const nrbf::Graph& graph) {
    const nrbf::GraphView view(graph);
    const nrbf::Object& o = view.Root(ClassName);
    ClearQuestData d;
    d.questClearDictionary = view.StringDateTimeDictionary(view.Member(o, "questClearDictionary"));
    return d;
}

}  // namespace ob
