/*
 * Turns a locale string into the name the engine uses for a language. FromLocale splits the text
 * into a lower-case language code and an upper-case country, decides Chinese by country or script,
 * and looks other codes up in a table that falls back to English. FromEnvironment only picks which
 * variable to read and sends its value down the same path.
 */
#include "platform/core/SystemLanguage.h"

#include <cstdlib>

namespace ob {

std::string SystemLanguage::FromLocale(std::string_view locale) {
    // "ll[_CC][.charset][@modifier]", or "ll-CC" as SDL and browsers write it.
    std::string language, country;
    std::size_t i = 0;
    // `i` is shared with the country loop below, which resumes at the separator where this one
    // stops: "KO-kr.UTF-8" gives "ko", then "KR".
    for (; i < locale.size() && locale[i] != '_' && locale[i] != '-' && locale[i] != '.' && locale[i] != '@'; ++i)
        language += static_cast<char>(locale[i] >= 'A' && locale[i] <= 'Z' ? locale[i] - 'A' + 'a' : locale[i]);
    if (i < locale.size() && (locale[i] == '_' || locale[i] == '-'))
        for (++i; i < locale.size() && locale[i] != '.' && locale[i] != '@'; ++i)
            country += static_cast<char>(locale[i] >= 'a' && locale[i] <= 'z' ? locale[i] - 'a' + 'A' : locale[i]);

    // The script is searched in the raw locale because the country loop stops only at '.' or '@':
    // "zh-Hant-TW" leaves "HANT-TW" in `country`, which matches none of the codes. Plain "zh"
    // gives the simplified form.
    if (language == "zh") {
        const bool traditional =
            country == "TW" || country == "HK" || country == "MO" || locale.find("Hant") != std::string_view::npos;
        return traditional ? "ChineseTraditional" : "ChineseSimplified";
    }
    struct Entry {
        const char* code;
        const char* name;
    };
    static const Entry entries[] = {
        {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
        {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},         {"da", "Danish"},
        {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
        {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},        {"el", "Greek"},
        {"he", "Hebrew"},        {"iw", "Hebrew"},        {"hu", "Hungarian"},     {"is", "Icelandic"},
        {"id", "Indonesian"},    {"in", "Indonesian"},    {"it", "Italian"},       {"ja", "Japanese"},
        {"ko", "Korean"},        {"lv", "Latvian"},       {"lt", "Lithuanian"},    {"no", "Norwegian"},
        {"nb", "Norwegian"},     {"nn", "Norwegian"},     {"pl", "Polish"},        {"pt", "Portuguese"},
        {"ro", "Romanian"},      {"ru", "Russian"},       {"sh", "SerboCroatian"}, {"sr", "SerboCroatian"},
        {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"},        {"sl", "Slovenian"},
        {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},          {"tr", "Turkish"},
        {"uk", "Ukrainian"},     {"vi", "Vietnamese"}};
    for (const Entry& e : entries)
        if (language == e.code) return e.name;
    return "English";
}

std::string SystemLanguage::FromEnvironment() {
    // An empty variable counts as unset, but the first non-empty one decides: LC_ALL=C with
    // LANG=ko_KR still gives English.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return FromLocale(value);
    }
    return "English";
}

}  // namespace ob
