// The device's language as the engine names it ("Korean", "English", "Japanese", ...), from a
// POSIX locale ("ko_KR.UTF-8") or an SDL preferred locale (language "ko", country "KR"). The
// backends set ApplicationInfo::systemLanguage with it before the first scene loads. Languages
// the engine's list does not have, and "C"/"POSIX", give "English".
#pragma once

#include <string>
#include <string_view>

namespace ob {

struct SystemLanguage {
    static std::string FromLocale(std::string_view locale);
    // The locale the C library would use for messages: LC_ALL, else LC_MESSAGES, else LANG.
    static std::string FromEnvironment();
};

}  // namespace ob
