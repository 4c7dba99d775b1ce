// Type and library names that the .NET runtime records for the collections the save files use,
// and the library name recorded for the game's own classes.
#pragma once

namespace ob::nrbf::names {

inline constexpr const char* kMscorlib = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline constexpr const char* kSystemCore =
    "System.Core, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline constexpr const char* kGameLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

inline constexpr const char* kString =
    "System.String, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline constexpr const char* kDateTime =
    "System.DateTime, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

inline constexpr const char* kListPrefix = "System.Collections.Generic.List`1[[";
inline constexpr const char* kHashSetPrefix = "System.Collections.Generic.HashSet`1[[";
inline constexpr const char* kDictionaryPrefix = "System.Collections.Generic.Dictionary`2[[";
inline constexpr const char* kComparerPrefix = "System.Collections.Generic.GenericEqualityComparer`1[[";
inline constexpr const char* kKeyValuePairPrefix = "System.Collections.Generic.KeyValuePair`2[[";

}  // namespace ob::nrbf::names
