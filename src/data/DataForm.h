// Common base of the table records and the stored records: lets list views and list banks pass
// any record as one kind of content item. It carries nothing.
#pragma once

namespace ob {

class DataForm {
public:
    virtual ~DataForm() = default;
    // Nothing to compare; lets records default their own comparison.
    bool operator==(const DataForm&) const = default;

protected:
    DataForm() = default;
    DataForm(const DataForm&) = default;
    DataForm& operator=(const DataForm&) = default;
    DataForm(DataForm&&) = default;
    DataForm& operator=(DataForm&&) = default;
};

}  // namespace ob
