/*
 * Turns a graph into a byte string by walking it breadth-first from the root. One Emitter serves
 * one call: it writes the header, then takes objects from a queue until that is empty, while
 * writing an object's values may queue further ones. The id table both numbers objects and marks
 * those already met. The counter behind it also numbers libraries, so a change in the order of
 * look-ups or library records changes the ids that follow. An error is thrown midway, and the
 * partial output goes with the Emitter.
 */
#include "data/nrbf/Writer.h"

#include <deque>
#include <map>
#include <unordered_map>
#include <utility>

namespace ob::nrbf {
namespace {

constexpr int kMaxDepth = 64;

class Emitter {
public:
    explicit Emitter(const Graph& g) : _g(g), _ids(g.objects.size(), 0) {}

    std::string Run() {
        if (!_g.root.IsObject() || _g.root.object >= _g.objects.size()) throw FormatError("the root is not an object");
        const ObjectIndex root = _g.root.object;
        // The root starts as the object looked up last, so a reference back to it moves the
        // counter unless nothing else was looked up and no library was written in between.
        _ids[root] = _next++;
        _prev = root;
        _hasPrev = true;
        U8(static_cast<uint8_t>(RecordType::SerializedStreamHeader));
        I32(_ids[root]);
        I32(-1);
        I32(1);
        I32(0);
        _queue.push_back(root);
        while (!_queue.empty()) {
            const ObjectIndex idx = _queue.front();
            _queue.pop_front();
            WriteTop(idx);
        }
        U8(static_cast<uint8_t>(RecordType::MessageEnd));
        return std::move(_out);
    }

private:
    const Object& Obj(ObjectIndex i) const {
        if (i >= _g.objects.size()) throw FormatError("reference to a missing object");
        return _g.objects[i];
    }

    void U8(uint8_t v) { _out.push_back(static_cast<char>(v)); }
    void LE(uint64_t v, int n) {
        for (int i = 0; i < n; ++i) _out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    void I32(int32_t v) { LE(static_cast<uint32_t>(v), 4); }
    void String(const std::string& s) {
        uint64_t len = s.size();
        if (len > 0x7FFF'FFFF) throw FormatError("string too long");
        // The length goes out in groups of seven bits, lowest first, with the high bit set while
        // more follow: 300 becomes AC 02. Testing at the end of the loop gives an empty string its
        // single 0 byte.
        do {
            uint8_t b = len & 0x7F;
            len >>= 7;
            if (len) b |= 0x80;
            U8(b);
        } while (len);
        _out += s;
    }

    void RawPrimitive(const Primitive& p, PrimitiveType expected) {
        // Declared members and primitive arrays carry no type tag per value, so a value of another
        // type would be read back with the wrong size and shift everything after it.
        if (p.type != expected)
            throw FormatError(std::string("a ") + PrimitiveName(p.type) + " where a " + PrimitiveName(expected) +
                              " belongs");
        switch (p.type) {
            case PrimitiveType::Char: {
                const uint32_t c = static_cast<uint32_t>(p.bits);
                // Char is written as UTF-8, one to four bytes by code point: 0x20AC takes the
                // three-byte branch and gives E2 82 AC.
                if (c < 0x80) {
                    U8(static_cast<uint8_t>(c));
                } else if (c < 0x800) {
                    U8(static_cast<uint8_t>(0xC0 | (c >> 6)));
                    U8(static_cast<uint8_t>(0x80 | (c & 0x3F)));
                } else if (c < 0x10000) {
                    U8(static_cast<uint8_t>(0xE0 | (c >> 12)));
                    U8(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
                    U8(static_cast<uint8_t>(0x80 | (c & 0x3F)));
                } else {
                    U8(static_cast<uint8_t>(0xF0 | ((c >> 18) & 0x07)));
                    U8(static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F)));
                    U8(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
                    U8(static_cast<uint8_t>(0x80 | (c & 0x3F)));
                }
                return;
            }
            case PrimitiveType::Decimal: String(p.text); return;
            default: {
                const int n = PrimitiveSize(p.type);
                // None, Null and String end up here, as they have no raw form.
                if (n == 0) throw FormatError("not a primitive value");
                LE(p.bits, n);
            }
        }
    }

    void EnsureLibrary(const std::string& name) {
        // An empty name marks a type without a library, so it gets neither a record nor an id.
        if (name.empty() || _libs.count(name)) return;
        const int32_t id = _next++;
        // Forgets the last look-up, so that even the same object, looked up next, moves the
        // counter again.
        _hasPrev = false;
        _libs.emplace(name, id);
        U8(static_cast<uint8_t>(RecordType::BinaryLibrary));
        I32(id);
        String(name);
    }

    int32_t LibraryId(const std::string& name) const {
        auto it = _libs.find(name);
        // This runs in the middle of a class or array record, where a library record can no longer
        // be inserted; callers must have gone through EnsureLibrary before the record's first
        // byte.
        if (it == _libs.end()) throw FormatError("library written too late: " + name);
        return it->second;
    }

    // The library an object's type lives in: a class's own, an array's element class's.
    const std::string* LibraryOf(const Value& v) const {
        if (!v.IsObject()) return nullptr;
        const Object& o = Obj(v.object);
        if (o.kind == ObjectKind::Class) return &o.layout->library;
        if (o.kind == ObjectKind::Array && o.elementType.binaryType == BinaryType::Class) return &o.elementType.library;
        return nullptr;
    }

    void WriteTop(ObjectIndex idx) {
        const Object& o = Obj(idx);
        switch (o.kind) {
            // Reached only when the root itself is a string, since WriteValueRecord writes other
            // strings in place and never queues them.
            case ObjectKind::String:
                U8(static_cast<uint8_t>(RecordType::BinaryObjectString));
                I32(_ids[idx]);
                String(o.text);
                return;
            case ObjectKind::Class: WriteClass(idx, _ids[idx], 0); return;
            case ObjectKind::Array: WriteArray(idx); return;
        }
    }

    void AdditionalInfo(const MemberType& t) {
        switch (t.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: U8(static_cast<uint8_t>(t.primitive)); break;
            case BinaryType::SystemClass: String(t.className); break;
            case BinaryType::Class:
                String(t.className);
                I32(LibraryId(t.library));
                break;
            default: break;
        }
    }

    void WriteClass(ObjectIndex idx, int32_t id, int depth) {
        // Depth counts structures written inline, which is the only recursion here. Queued objects
        // and array elements start again from 0.
        if (depth > kMaxDepth) throw FormatError("structures nested too deep");
        const Object& o = Obj(idx);
        if (!o.layout) throw FormatError("a class object without a layout");
        const ClassLayout& layout = *o.layout;
        const std::size_t count = layout.memberNames.size();
        if (o.values.size() != count || (layout.hasMemberTypes && layout.memberTypes.size() != count))
            throw FormatError("member count of " + layout.name + " does not match its layout");

        // Library records must come out before the class record begins, because the member types
        // and the end of the layout refer to libraries by id. A member's actual value decides the
        // library first; the declared type counts only where the value names none.
        EnsureLibrary(layout.library);
        for (std::size_t i = 0; i < count; ++i) {
            if (const std::string* lib = LibraryOf(o.values[i])) EnsureLibrary(*lib);
            else if (layout.hasMemberTypes && layout.memberTypes[i].binaryType == BinaryType::Class)
                EnsureLibrary(layout.memberTypes[i].library);
        }

        // The library is part of the key, so classes of the same name from two libraries do not
        // share a layout.
        const std::string key = layout.name + '\n' + layout.library;
        auto known = _meta.find(key);
        if (known != _meta.end() && Compatible(*known->second.second, layout)) {
            U8(static_cast<uint8_t>(RecordType::ClassWithId));
            I32(id);
            // The layout is named by the id of the object that first carried it, which is negative
            // if that object was an inline structure.
            I32(known->second.first);
        } else {
            const bool system = layout.library.empty();
            RecordType rt =
                system ? (layout.hasMemberTypes ? RecordType::SystemClassWithMembersAndTypes
                                                : RecordType::SystemClassWithMembers)
                       : (layout.hasMemberTypes ? RecordType::ClassWithMembersAndTypes : RecordType::ClassWithMembers);
            U8(static_cast<uint8_t>(rt));
            I32(id);
            String(layout.name);
            I32(static_cast<int32_t>(count));
            for (const std::string& n : layout.memberNames) String(n);
            if (layout.hasMemberTypes) {
                // All kind bytes come first, then the details of those that have any: Int32,
                // String, Int32 gives 00 01 00, then 08 08.
                for (const MemberType& t : layout.memberTypes) U8(static_cast<uint8_t>(t.binaryType));
                for (const MemberType& t : layout.memberTypes) AdditionalInfo(t);
            }
            if (!system) I32(LibraryId(layout.library));
            // Stored before the member values are written, so a structure nested in them can
            // already refer to this layout. A differing layout under the same key does not replace
            // the first, and its objects are written in full each time.
            if (known == _meta.end()) _meta.emplace(key, std::make_pair(id, o.layout.get()));
        }

        for (std::size_t i = 0; i < count; ++i) {
            const Value& v = o.values[i];
            // A declared primitive is written as bare bytes, since the layout already gives its
            // type; other values need a record of their own.
            if (layout.hasMemberTypes && layout.memberTypes[i].binaryType == BinaryType::Primitive) {
                if (!v.IsPrimitive()) throw FormatError("member " + layout.memberNames[i] + " needs a primitive value");
                RawPrimitive(v.primitive, layout.memberTypes[i].primitive);
            } else {
                WriteValueRecord(v, depth);
            }
        }
    }

    static bool Compatible(const ClassLayout& a, const ClassLayout& b) {
        return a.memberNames == b.memberNames && a.hasMemberTypes == b.hasMemberTypes && a.memberTypes == b.memberTypes;
    }

    void WriteValueRecord(const Value& v, int depth) {
        switch (v.kind) {
            case Value::Kind::Null: U8(static_cast<uint8_t>(RecordType::ObjectNull)); return;
            case Value::Kind::Primitive:
                U8(static_cast<uint8_t>(RecordType::MemberPrimitiveTyped));
                U8(static_cast<uint8_t>(v.primitive.type));
                RawPrimitive(v.primitive, v.primitive.type);
                return;
            case Value::Kind::Object: break;
        }
        const ObjectIndex idx = v.object;
        const Object& o = Obj(idx);
        if (o.kind == ObjectKind::Class && o.valueType && _ids[idx] == 0) {
            // The id is set before the members are written, so a reference back to this structure
            // becomes a MemberReference instead of endless recursion.
            _ids[idx] = -(_next++);
            WriteClass(idx, _ids[idx], depth + 1);
            return;
        }
        // The runtime's id counter moves on every look-up of an object, seen or not, except a
        // repeated look-up of the object looked up last.
        bool isNew = false;
        // With the counter at 2, looking up A, A, B, A gives A id 2, leaves the counter at 3,
        // gives B id 3, and then moves on to 5. Id 4 is thus skipped, and the next new object gets
        // 5.
        if (!(_hasPrev && idx == _prev)) {
            if (_ids[idx] == 0) {
                _ids[idx] = _next;
                isNew = true;
            }
            ++_next;
        }
        _prev = idx;
        _hasPrev = true;
        if (!isNew) {
            U8(static_cast<uint8_t>(RecordType::MemberReference));
            I32(_ids[idx]);
        } else if (o.kind == ObjectKind::String) {
            U8(static_cast<uint8_t>(RecordType::BinaryObjectString));
            I32(_ids[idx]);
            String(o.text);
        } else {
            // The reference goes out ahead of its target; WriteTop later writes the object under
            // the id assigned here.
            _queue.push_back(idx);
            U8(static_cast<uint8_t>(RecordType::MemberReference));
            I32(_ids[idx]);
        }
    }

    void FlushNulls(std::size_t& run) {
        // Picks the shortest record: one byte for a single null, two for 2 to 255, five from 256
        // on. A run of 0 writes nothing.
        if (run == 1) {
            U8(static_cast<uint8_t>(RecordType::ObjectNull));
        } else if (run > 1 && run < 256) {
            U8(static_cast<uint8_t>(RecordType::ObjectNullMultiple256));
            U8(static_cast<uint8_t>(run));
        } else if (run >= 256) {
            U8(static_cast<uint8_t>(RecordType::ObjectNullMultiple));
            I32(static_cast<int32_t>(run));
        }
        run = 0;
    }

    void WriteArray(ObjectIndex idx) {
        const Object& o = Obj(idx);
        const int32_t id = _ids[idx];
        if (o.lengths.empty() || o.lengths.size() > 32) throw FormatError("bad array rank");
        std::size_t total = 1;
        for (int32_t n : o.lengths) {
            if (n < 0) throw FormatError("negative array length");
            // Dividing before multiplying keeps the product from overflowing or passing the number
            // of values: for lengths 3 and 4 with 12 values, 1 is tested against 4, then 3 against
            // 3.
            if (n != 0 && total > o.values.size() / static_cast<std::size_t>(n)) throw FormatError("array too large");
            total *= static_cast<std::size_t>(n);
        }
        if (total != o.values.size()) throw FormatError("array size does not match its lengths");
        if (HasLowerBounds(o.shape) && o.lowerBounds.size() != o.lengths.size())
            throw FormatError("array lower bounds missing");
        if (o.elementType.binaryType == BinaryType::Class) EnsureLibrary(o.elementType.library);

        // The short array records have no room for a shape, a rank or lower bounds, so other
        // arrays need the general BinaryArray form.
        const bool single = o.shape == ArrayShape::Single && o.lengths.size() == 1;
        const BinaryType et = o.elementType.binaryType;
        if (single && et == BinaryType::Primitive) {
            U8(static_cast<uint8_t>(RecordType::ArraySinglePrimitive));
            I32(id);
            I32(o.lengths[0]);
            U8(static_cast<uint8_t>(o.elementType.primitive));
        } else if (single && (et == BinaryType::String || et == BinaryType::Object)) {
            U8(static_cast<uint8_t>(et == BinaryType::String ? RecordType::ArraySingleString
                                                             : RecordType::ArraySingleObject));
            I32(id);
            I32(o.lengths[0]);
        } else {
            U8(static_cast<uint8_t>(RecordType::BinaryArray));
            I32(id);
            U8(static_cast<uint8_t>(o.shape));
            I32(static_cast<int32_t>(o.lengths.size()));
            for (int32_t n : o.lengths) I32(n);
            if (HasLowerBounds(o.shape))
                for (int32_t b : o.lowerBounds) I32(b);
            U8(static_cast<uint8_t>(et));
            AdditionalInfo(o.elementType);
        }
        if (et == BinaryType::Primitive) {
            for (const Value& v : o.values) {
                if (!v.IsPrimitive()) throw FormatError("primitive array holds a non-primitive");
                RawPrimitive(v.primitive, o.elementType.primitive);
            }
            // Raw elements cannot express null, so the merging of null runs below does not apply.
            return;
        }
        std::size_t run = 0;
        for (const Value& v : o.values) {
            if (v.IsNull()) {
                ++run;
                continue;
            }
            // Pending nulls must go out before the next value to keep positions: null, null, x,
            // null gives 0D 02, the record of x, then 0A.
            FlushNulls(run);
            WriteValueRecord(v, 0);
        }
        // Writes the nulls at the end of the array, which no later value would flush.
        FlushNulls(run);
    }

    const Graph& _g;
    // Indexed like the graph's objects: 0 means not met yet, and a negative id marks an inline
    // structure.
    std::vector<int32_t> _ids;
    int32_t _next = 1;
    ObjectIndex _prev = 0;
    bool _hasPrev = false;
    std::string _out;
    std::deque<ObjectIndex> _queue;
    std::unordered_map<std::string, int32_t> _libs;
    // Holds bare pointers to layouts owned by the graph, which must stay alive and unchanged
    // during the run.
    std::unordered_map<std::string, std::pair<int32_t, const ClassLayout*>> _meta;
};

}  // namespace

std::string Writer::Write(const Graph& graph) {
    Emitter e(graph);
    return e.Run();
}

}  // namespace ob::nrbf
