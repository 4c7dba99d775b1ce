// One row of the "LocaleData" table: the Korean and English text of one text code.
#pragma once

#include <string>

#include "data/CellReader.h"
#include "data/DataForm.h"

namespace ob {

class LocalizeData : public DataForm {
public:
    LocalizeData() = default;
    explicit LocalizeData(const CellReader& row)
        : ID(row.Text("Number")), korean(row.Text("Kor")), english(row.Text("Eng")) {}

    std::string ToString() const {
        return "LOCAL DATA\nID : " + ID + "\nkorean : " + korean + "\nenglish : " + english + "\n";
    }

    std::string ID;  // NOLINT(readability-identifier-naming): the table's own name
    std::string korean;
    std::string english;
};

}  // namespace ob
