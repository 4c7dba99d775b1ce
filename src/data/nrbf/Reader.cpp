/*
 * Decodes a byte stream into a Graph in one forward pass. Run checks the header, then reads
 * records until the end marker; object records append to the graph and may read further records
 * nested inside them. Ids from the stream are mapped to graph indices as objects appear, and class
 * layouts are kept by id for later objects to reuse. References are only noted during the pass and
 * filled in after it, since they may point forward. Sizes are checked against the remaining bytes
 * or a value budget before memory is taken, and bad input throws FormatError.
 */
#include "data/nrbf/Reader.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>

namespace ob::nrbf {
namespace {

class Parser {
public:
    // Ties the value limit to the input size. A null run claims many slots with a few bytes, so a
    // fixed limit alone would let a tiny stream ask for a very large graph.
    Parser(std::string_view bytes, const Reader::Limits& limits) : _b(bytes), _limits(limits) {
        const std::size_t held = limits.baseValues + limits.valuesPerByte * bytes.size();
        _limits.maxValues = std::min(_limits.maxValues, held);
    }

    // Can be called once per Parser, as the graph is moved out at the end. Bytes after the end
    // marker are not read; consumed, when given, receives the position just behind it, and stays
    // unset if parsing throws.
    Graph Run(std::size_t* consumed) {
        // A guess from typical record sizes; the vector still grows when it is short.
        _g.objects.reserve(std::min<std::size_t>(_b.size() / 32, 4096));
        if (U8() != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) Fail("no stream header");
        // Only kept for now: the root object has not been read yet, so its id is looked up after
        // the loop.
        const int32_t rootId = I32();
        (void)I32();  // header id
        const int32_t major = I32();
        const int32_t minor = I32();
        if (major != 1 || minor != 0) Fail("unsupported format version");
        for (;;) {
            // Remembered so that the error names the record's own first byte, not the one after
            // it.
            const std::size_t at = _pos;
            const uint8_t rt = U8();
            if (rt == static_cast<uint8_t>(RecordType::MessageEnd)) break;
            if (rt == static_cast<uint8_t>(RecordType::BinaryLibrary)) {
                ReadLibrary();
                continue;
            }
            if (!IsObjectRecord(rt)) Fail("unexpected record " + std::to_string(rt), at);
            ReadObjectRecord(rt, 0);
        }
        // All ids are known by now, so forward references and cycles resolve like the others.
        // Owner and slot are indices because the object vector may have moved since they were
        // noted.
        for (const Fixup& f : _fixups) {
            auto it = _ids.find(f.id);
            if (it == _ids.end()) Fail("reference to missing object " + std::to_string(f.id));
            _g.objects[f.owner].values[f.slot] = Value::Ref(it->second);
        }
        auto root = _ids.find(rootId);
        if (root == _ids.end()) Fail("missing root object " + std::to_string(rootId));
        _g.root = Value::Ref(root->second);
        if (consumed) *consumed = _pos;
        return std::move(_g);
    }

private:
    struct Fixup {
        ObjectIndex owner;
        uint32_t slot;
        int32_t id;
    };

    // The largest size_t stands for "no position given" and selects the current one.
    [[noreturn]] void Fail(const std::string& what, std::size_t at = std::numeric_limits<std::size_t>::max()) const {
        throw FormatError(what + " at byte " +
                          std::to_string(at == std::numeric_limits<std::size_t>::max() ? _pos : at));
    }

    std::size_t Left() const { return _b.size() - _pos; }
    // Compares with what is left instead of adding n to the position, which could wrap around for
    // a large n.
    void Need(std::size_t n) const {
        if (n > Left()) Fail("truncated stream");
    }
    uint8_t U8() {
        Need(1);
        return static_cast<uint8_t>(_b[_pos++]);
    }
    // Lowest byte first: 34 12 gives 0x1234. The inner cast to uint8_t matters, since a negative
    // char would otherwise spread its sign bit over the higher bytes. n may be at most 8.
    uint64_t LE(int n) {
        Need(static_cast<std::size_t>(n));
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(_b[_pos + i])) << (8 * i);
        _pos += static_cast<std::size_t>(n);
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(static_cast<uint32_t>(LE(4))); }
    // For lengths and counts, which are stored signed. Rejecting negatives here lets callers cast
    // to size_t without getting a huge number.
    int32_t Count(const char* what) {
        const int32_t n = I32();
        if (n < 0) Fail(std::string("negative ") + what);
        return n;
    }
    // The length comes in groups of 7 bits, lowest first, with the high bit set while more follow.
    // AC 02 gives 0x2C + (2 << 7) = 300. The fifth byte may add only bits 28 to 30, which keeps
    // the length within a positive int32.
    std::string String() {
        uint32_t len = 0;
        for (int i = 0;; ++i) {
            const uint8_t b = U8();
            if (i == 4 && b > 0x07) Fail("bad string length");
            len |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) break;
            if (i == 4) Fail("bad string length");
        }
        // Checked before the copy, because substr would quietly return a shorter string at the end
        // of the input.
        Need(len);
        std::string s(_b.substr(_pos, len));
        _pos += len;
        return s;
    }
    // The used count never exceeds the limit, so the subtraction cannot wrap, while adding n first
    // could.
    void Budget(std::size_t n) {
        if (n > _limits.maxValues - _values) Fail("too many values");
        _values += n;
    }

    // Record kinds that define an object; each has a case in ReadObjectRecord, and the two must be
    // kept in step.
    static bool IsObjectRecord(uint8_t rt) { return (rt >= 1 && rt <= 7) || (rt >= 15 && rt <= 17); }

    // An id may name one object only, or references to it would be ambiguous. Negative ids are
    // accepted.
    void Register(int32_t id, ObjectIndex idx) {
        if (id == 0) Fail("object id 0");
        if (!_ids.emplace(id, idx).second) Fail("object id " + std::to_string(id) + " given twice");
    }

    void ReadLibrary() {
        const int32_t id = I32();
        std::string name = String();
        if (!_libs.emplace(id, std::move(name)).second) Fail("library id " + std::to_string(id) + " given twice");
    }

    // The library record has to come before the first class that uses it, as there is no later
    // fix-up for libraries.
    const std::string& Library(int32_t id) {
        auto it = _libs.find(id);
        if (it == _libs.end()) Fail("unknown library " + std::to_string(id));
        return it->second;
    }

    PrimitiveType PrimitiveCode() {
        const uint8_t p = U8();
        if (!IsValuePrimitive(p)) Fail("bad primitive type " + std::to_string(p));
        return static_cast<PrimitiveType>(p);
    }

    Primitive ReadPrimitive(PrimitiveType type) {
        switch (type) {
            case PrimitiveType::Char: {
                // One character in UTF-8: the lead byte tells how many bytes follow and each of
                // those adds 6 bits. E2 82 AC starts with 2, becomes 0x82, then 0x20AC. Leads 80
                // to C1 and above F4 cannot start a character.
                const uint8_t lead = U8();
                int extra = 0;
                uint32_t cp = lead;
                if (lead < 0x80) {
                } else if (lead >= 0xC2 && lead <= 0xDF) {
                    extra = 1;
                    cp = lead & 0x1F;
                } else if (lead >= 0xE0 && lead <= 0xEF) {
                    extra = 2;
                    cp = lead & 0x0F;
                } else if (lead >= 0xF0 && lead <= 0xF4) {
                    extra = 3;
                    cp = lead & 0x07;
                } else {
                    Fail("bad character");
                }
                for (int i = 0; i < extra; ++i) {
                    const uint8_t c = U8();
                    if ((c & 0xC0) != 0x80) Fail("bad character");
                    cp = (cp << 6) | (c & 0x3F);
                }
                return Primitive::Char(cp);
            }
            // Decimals are stored as text, so they have no fixed width and cannot go through LE.
            case PrimitiveType::Decimal: return Primitive::Decimal(String());
            default: {
                const int n = PrimitiveSize(type);
                if (n == 0) Fail("bad primitive type");
                return Primitive::Make(type, LE(n));
            }
        }
    }

    // What follows a type code depends on the code: a primitive code, a class name, a class name
    // with library id, or nothing. Reading the wrong amount would shift everything after it.
    MemberType ReadAdditionalInfo(BinaryType bt) {
        MemberType t;
        t.binaryType = bt;
        switch (bt) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: t.primitive = PrimitiveCode(); break;
            case BinaryType::SystemClass: t.className = String(); break;
            case BinaryType::Class:
                t.className = String();
                t.library = Library(I32());
                break;
            default: break;
        }
        return t;
    }

    BinaryType BinaryTypeCode() {
        const uint8_t b = U8();
        if (b > 7) Fail("bad member type " + std::to_string(b));
        return static_cast<BinaryType>(b);
    }

    ObjectIndex ReadObjectRecord(uint8_t rt, int depth) {
        // Nested structures recurse through ReadClassValues or ReadArray and ReadValueRecord back
        // to here, so this bounds the use of the call stack.
        if (depth > _limits.maxDepth) Fail("structures nested too deep");
        switch (static_cast<RecordType>(rt)) {
            case RecordType::BinaryObjectString: {
                const int32_t id = I32();
                const ObjectIndex idx = _g.AddString(String());
                Register(id, idx);
                return idx;
            }
            case RecordType::ClassWithId: {
                const int32_t id = I32();
                const int32_t metaId = I32();
                // Refers to an earlier object that carried its full layout. Objects read by this
                // case are not entered in _meta, so their ids cannot serve as metaId.
                auto it = _meta.find(metaId);
                if (it == _meta.end()) Fail("unknown class metadata " + std::to_string(metaId));
                // Nested records may add to _meta while this reference is in use. That is fine for
                // an unordered_map, whose elements stay in place when it grows.
                return ReadClassValues(it->second, id, depth);
            }
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes: {
                auto layout = std::make_shared<ClassLayout>();
                const int32_t id = I32();
                layout->name = String();
                const int32_t count = Count("member count");
                // Each name takes at least its length byte, so a larger count cannot be genuine.
                // Testing it first avoids reserving memory for it.
                if (static_cast<std::size_t>(count) > Left()) Fail("member count beyond the stream");
                layout->memberNames.reserve(static_cast<std::size_t>(count));
                for (int32_t i = 0; i < count; ++i) layout->memberNames.push_back(String());
                const bool typed = rt == static_cast<uint8_t>(RecordType::SystemClassWithMembersAndTypes) ||
                                   rt == static_cast<uint8_t>(RecordType::ClassWithMembersAndTypes);
                layout->hasMemberTypes = typed;
                if (typed) {
                    Need(static_cast<std::size_t>(count));
                    std::vector<BinaryType> kinds;
                    kinds.reserve(static_cast<std::size_t>(count));
                    // The type codes of all members come first and their extra details after them,
                    // hence two loops rather than one.
                    for (int32_t i = 0; i < count; ++i) kinds.push_back(BinaryTypeCode());
                    layout->memberTypes.reserve(kinds.size());
                    for (BinaryType k : kinds) layout->memberTypes.push_back(ReadAdditionalInfo(k));
                }
                // The library id stands after the member details, so it cannot be read together
                // with the class name.
                if (rt == static_cast<uint8_t>(RecordType::ClassWithMembers) ||
                    rt == static_cast<uint8_t>(RecordType::ClassWithMembersAndTypes))
                    layout->library = Library(I32());
                std::shared_ptr<const ClassLayout> shared = layout;
                // Entered before the values are read, so that an object nested in them can already
                // reuse this layout.
                if (!_meta.emplace(id, shared).second) Fail("object id " + std::to_string(id) + " given twice");
                return ReadClassValues(shared, id, depth);
            }
            case RecordType::BinaryArray:
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: return ReadArray(static_cast<RecordType>(rt), depth);
            default: Fail("unexpected record " + std::to_string(rt));
        }
    }

    ObjectIndex ReadClassValues(const std::shared_ptr<const ClassLayout>& layout, int32_t id, int depth) {
        const std::size_t count = layout->memberNames.size();
        Budget(count);
        // The object is added with null members first, because references among them need its
        // index as owner. A class met inside another object, at depth above 0, is marked as a
        // structure.
        const ObjectIndex idx = _g.AddClass(layout, std::vector<Value>(count), depth > 0);
        Register(id, idx);
        for (std::size_t i = 0; i < count; ++i) {
            Value v;
            // Only a member declared primitive is stored bare, without a record byte. In layouts
            // without types, memberTypes is empty, so the flag must be tested first.
            if (layout->hasMemberTypes && layout->memberTypes[i].binaryType == BinaryType::Primitive) {
                v = Value::Of(ReadPrimitive(layout->memberTypes[i].primitive));
            } else {
                v = ReadValueRecord(depth, idx, static_cast<uint32_t>(i), nullptr);
            }
            // Looked up afresh each time: reading the value may have added objects and moved the
            // vector, which would leave a kept reference dangling.
            _g.objects[idx].values[i] = std::move(v);
        }
        return idx;
    }

    // One member or element record. In arrays (`nullRun` given) a null run sets its length.
    Value ReadValueRecord(int depth, ObjectIndex owner, uint32_t slot, std::size_t* nullRun) {
        for (;;) {
            const std::size_t at = _pos;
            const uint8_t rt = U8();
            switch (static_cast<RecordType>(rt)) {
                // A library may be announced just before the value that needs it, so reading goes
                // on with the next record in the loop.
                case RecordType::BinaryLibrary: ReadLibrary(); continue;
                case RecordType::ObjectNull:
                    if (nullRun) *nullRun = 1;
                    return Value::Null();
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (!nullRun) Fail("null run outside an array", at);
                    const int32_t n =
                        rt == static_cast<uint8_t>(RecordType::ObjectNullMultiple256) ? U8() : Count("null run");
                    // ReadArray takes a run of 0 to mean an ordinary value, so an empty run would
                    // be stored as one null element.
                    if (n == 0) Fail("empty null run", at);
                    *nullRun = static_cast<std::size_t>(n);
                    return Value::Null();
                }
                case RecordType::MemberReference: {
                    const int32_t id = I32();
                    // The target may not have been read yet. Index 0 is a placeholder that Run
                    // overwrites in this very slot.
                    _fixups.push_back({owner, slot, id});
                    return Value::Ref(0);
                }
                case RecordType::MemberPrimitiveTyped: return Value::Of(ReadPrimitive(PrimitiveCode()));
                default:
                    if (!IsObjectRecord(rt)) Fail("unexpected record " + std::to_string(rt), at);
                    return Value::Ref(ReadObjectRecord(rt, depth + 1));
            }
        }
    }

    ObjectIndex ReadArray(RecordType rt, int depth) {
        const int32_t id = I32();
        MemberType elementType;
        ArrayShape shape = ArrayShape::Single;
        std::vector<int32_t> lengths;
        std::vector<int32_t> lowerBounds;
        std::size_t total = 0;
        // This form spells out shape, rank, lengths and element type; the other three are
        // one-dimensional, start at 0 and imply most of that.
        if (rt == RecordType::BinaryArray) {
            const uint8_t s = U8();
            if (s > 5) Fail("bad array shape");
            shape = static_cast<ArrayShape>(s);
            const int32_t rank = Count("array rank");
            if (rank < 1 || rank > 32) Fail("bad array rank");
            total = 1;
            for (int32_t i = 0; i < rank; ++i) {
                const int32_t n = Count("array length");
                lengths.push_back(n);
                // Dividing the limit avoids an overflow in the product. Lengths 3 and 4 give 12
                // elements; a length of 0 makes the total 0 and skips the division.
                if (n != 0 && total > _limits.maxValues / static_cast<std::size_t>(n)) Fail("array too large");
                total *= static_cast<std::size_t>(n);
            }
            if (HasLowerBounds(shape))
                for (int32_t i = 0; i < rank; ++i) lowerBounds.push_back(I32());
            elementType = ReadAdditionalInfo(BinaryTypeCode());
        } else {
            const int32_t n = Count("array length");
            lengths.push_back(n);
            total = static_cast<std::size_t>(n);
            if (rt == RecordType::ArraySinglePrimitive) elementType = MemberType::Primitive(PrimitiveCode());
            else if (rt == RecordType::ArraySingleString) elementType = MemberType::String();
            else elementType = MemberType::Object();
        }
        // Primitive elements follow each other without record bytes, so the space they need can be
        // checked in advance. Where PrimitiveSize gives 0, one byte per element is taken as the
        // minimum.
        const bool raw = elementType.binaryType == BinaryType::Primitive;
        if (raw) {
            const int size = PrimitiveSize(elementType.primitive);
            if (total > Left() / static_cast<std::size_t>(size == 0 ? 1 : size)) Fail("array beyond the stream");
        }
        // Must come before AddArray, which allocates all elements at once.
        Budget(total);
        const ObjectIndex idx =
            _g.AddArray(elementType, shape, std::move(lengths), std::move(lowerBounds), std::vector<Value>(total));
        Register(id, idx);
        std::size_t i = 0;
        while (i < total) {
            if (raw) {
                Value v = Value::Of(ReadPrimitive(elementType.primitive));
                _g.objects[idx].values[i++] = std::move(v);
                continue;
            }
            std::size_t run = 0;
            Value v = ReadValueRecord(depth, idx, static_cast<uint32_t>(i), &run);
            if (run > 0) {
                // With 10 elements and 4 filled, a run of 6 fits and 7 fails. The skipped slots
                // need no write, since the elements start out as Null.
                if (run > total - i) Fail("null run beyond the array");
                i += run;
            } else {
                _g.objects[idx].values[i++] = std::move(v);
            }
        }
        return idx;
    }

    // A view, not a copy: the bytes must stay alive while the parser runs. Strings are copied out,
    // so the finished graph does not depend on them.
    std::string_view _b;
    std::size_t _pos = 0;
    Reader::Limits _limits;
    std::size_t _values = 0;
    Graph _g;
    // Maps stream ids to graph indices. The two differ, because ids are chosen by the stream and
    // indices follow the order of reading.
    std::unordered_map<int32_t, ObjectIndex> _ids;
    std::unordered_map<int32_t, std::string> _libs;
    std::unordered_map<int32_t, std::shared_ptr<const ClassLayout>> _meta;
    std::vector<Fixup> _fixups;
};

}  // namespace

Graph Reader::Read(std::string_view bytes, std::size_t* consumed) { return Read(bytes, Limits{}, consumed); }

// Each call gets a Parser of its own, so ids, libraries and the value budget do not carry over to
// the next read.
Graph Reader::Read(std::string_view bytes, const Limits& limits, std::size_t* consumed) {
    Parser p(bytes, limits);
    return p.Run(consumed);
}

}  // namespace ob::nrbf
