// The contents of a circular list: a bank hands out records by index. The list view only asks
// for an index and the length, so any record kind (characters, items) can be listed. Records
// are not owned: they are table records that live as long as the data controller.
#pragma once

#include <string>
#include <vector>

#include "data/DataForm.h"
#include "platform/core/Component.h"

namespace ob {

class BaseListBank : public Component {
public:
    virtual const DataForm* GetListContent(int index) const = 0;
    virtual int GetListLength() const = 0;
};

class ListBank : public Copyable<ListBank, BaseListBank> {
public:
    void SetListBank(const std::vector<const DataForm*>& list) { _contentList = list; }
    const DataForm* GetListContent(int index) const override {
        if (index < 0 || index >= GetListLength()) return nullptr;
        return _contentList[static_cast<size_t>(index)];
    }
    int GetListLength() const override { return static_cast<int>(_contentList.size()); }
    std::string TypeName() const override { return "ListBank"; }

private:
    std::vector<const DataForm*> _contentList;
};

// What a list box shows of its record; a concrete content draws the record its own way.
class ListContent : public Component {
public:
    const DataForm* contentData = nullptr;
    virtual void SetContent(const DataForm* data) { contentData = data; }
    // The record's state outside the list changed (ownership, say): show it again.
    virtual void Refresh() {}
};

}  // namespace ob
