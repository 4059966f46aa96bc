/*
 * Reads and writes the resource form. TBinaryReader walks a "TPF0" stream front to back, after
 * skipping an optional resource header, and builds a TFormObject tree. TBinaryWriter walks such a
 * tree in the same order and appends bytes, while its TFormPlace tracks the current object and
 * property so that a refusal can name them. Both pass a depth down from the root, and both use
 * little-endian numbers. Properties, children, lists, sets and collections each end with a zero
 * byte, so the writer refuses anything that would itself begin with one. IsResourceForm,
 * ReadFormBinary and WriteFormBinary are the entry points.
 */
#include "engine/analyses/FormFileBinary.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/Utilities.h"

namespace {

// WriteFormBinary writes this first, and ReadRoot requires it directly after any header.
constexpr std::string_view kSignature = "TPF0";
// A first byte of $FF marks the resource header; IsResourceForm and ReadRoot both test for it.
constexpr unsigned char kResourceHeaderStart = 0xFF;
constexpr std::uint16_t kResourceType = 10;  // RCDATA
// Memory flags written into the header; the reader reads past this field without checking it.
constexpr std::uint16_t kResourceFlags = 0x1030;

// The stored size of an integer kind (Currency is a scaled 64-bit integer); 0
// for every other kind.
std::size_t IntegerSize(TFormValueType type) {
    // Currency shares Int64's eight bytes because it is held as an integer scaled by 10000. A
    // result of 0 tells ReadValue that the kind is no plain integer, so it goes on to its switch.
    switch (type) {
        case TFormValueType::Int8:
            return 1;
        case TFormValueType::Int16:
            return 2;
        case TFormValueType::Int32:
            return 4;
        case TFormValueType::Int64:
        case TFormValueType::Currency:
            return 8;
        default:
            return 0;
    }
}

// Reads the stream front to back; every read checks what is left.
class TBinaryReader {
  public:
    // The view does not own the bytes, so they must outlive the reader.
    explicit TBinaryReader(std::string_view bytes) : Bytes(bytes) {}

    // The header is optional, but the signature must follow either way. Bytes after the root's
    // closing zeros are never looked at.
    TFormObject ReadRoot() {
        if (!Bytes.empty() && static_cast<unsigned char>(Bytes[0]) == kResourceHeaderStart)
            SkipResourceHeader();
        if (Take(kSignature.size()) != kSignature) Fail("the signature \"TPF0\" is missing");
        return ReadObject(0);
    }

  private:
    std::string_view Bytes;
    // Offset of the next unread byte. It never exceeds Bytes.size(), so Bytes.size() - Pos in the
    // checks below cannot wrap.
    std::size_t Pos = 0;

    // Pos is where reading stopped; for a short Take that is before the bytes that were missing.
    [[noreturn]] void Fail(const std::string& what) const {
        throw TFormFileError("broken resource form at byte " + std::to_string(Pos) + ": " + what);
    }

    std::string_view Take(std::size_t count) {
        // Comparing with what is left, rather than computing Pos + count, cannot overflow even for
        // a count near 2^32.
        if (count > Bytes.size() - Pos) Fail("the data ends early");
        const std::string_view taken = Bytes.substr(Pos, count);
        Pos += count;
        return taken;
    }
    std::uint64_t Unsigned(std::size_t size) {
        const std::string_view bytes = Take(size);
        std::uint64_t value = 0;
        // Little-endian: the loop starts at the last byte so that it ends up lowest. With size 2
        // and bytes $34 $12, value becomes $12, then $1234.
        for (std::size_t i = size; i-- > 0;)
            value = (value << 8) | static_cast<unsigned char>(bytes[i]);
        return value;
    }
    std::int64_t Signed(std::size_t size) {
        const std::uint64_t value = Unsigned(size);
        const unsigned bits = static_cast<unsigned>(size * 8);
        // Sign extension for kinds narrower than 64 bits. For size 1 and byte $FF, bits is 8 and
        // bit 7 is set, so ORing in ones above bit 7 gives -1; a byte of $7F stays 127.
        if (bits < 64 && (value >> (bits - 1)) != 0)
            return static_cast<std::int64_t>(value | (~std::uint64_t{0} << bits));
        return static_cast<std::int64_t>(value);
    }
    unsigned char Byte() { return static_cast<unsigned char>(Take(1)[0]); }
    unsigned char PeekByte() {
        if (Pos >= Bytes.size()) Fail("the data ends early");
        return static_cast<unsigned char>(Bytes[Pos]);
    }
    // A one-byte length and then that many bytes, so at most 255.
    std::string ShortString() { return std::string(Take(Byte())); }
    std::string LongString(std::size_t unit = 1) {
        const std::uint64_t count = Unsigned(4);
        // Dividing what is left by the unit, rather than multiplying count by it, keeps a stated
        // length near 2^32 from overflowing. The unit is 2 for wide strings, whose length counts
        // UTF-16 units.
        if (count > (Bytes.size() - Pos) / unit) Fail("a length runs past the end");
        return std::string(Take(static_cast<std::size_t>(count) * unit));
    }
    // Only a zero byte is consumed here; any other byte is left for the caller, which reads it as
    // the next entry.
    bool EndOfList() {
        if (PeekByte() != 0) return false;
        ++Pos;
        return true;
    }

    void SkipResourceHeader() {
        Byte();
        // Only the RCDATA type is accepted. The name is skipped up to its NUL byte, and the flags
        // and stated size are read past without use, because the stream that follows is checked by
        // its own reads.
        if (Unsigned(2) != kResourceType) Fail("the resource header names no form");
        while (Byte() != 0) {
        }
        Unsigned(2);  // memory flags
        Unsigned(4);  // size of the stream that follows
    }

    TFormObject ReadObject(int depth) {
        if (depth > MaxFormNesting) Fail("objects are nested too deeply");
        TFormObject object;
        // A prefix byte has its high nibble all ones, and its low nibble carries the
        // TFormObjectFlag bits. This is how it is told apart from a class name's length byte,
        // which is why the writer prefixes class names of 240 bytes and more.
        if ((PeekByte() & 0xF0) == 0xF0) {
            object.Flags = Byte() & 0x0F;
            if (object.Flags & ff_ChildPos) {
                // The position is a full value with its own kind byte. Only the 8-, 16- and 32-bit
                // kinds are taken, so an Int64 position fails.
                const TFormValue position = ReadValue(depth);
                if (position.Type != TFormValueType::Int8 &&
                    position.Type != TFormValueType::Int16 &&
                    position.Type != TFormValueType::Int32)
                    Fail("the child position is no integer");
                object.ChildPos = position.Integer;
            }
        }
        object.ClassName = ShortString();
        object.Name = ShortString();
        // The properties end at the first zero byte and the children at the next; each child is
        // one level deeper.
        while (!EndOfList())
            object.Properties.push_back(ReadProperty(depth));
        while (!EndOfList())
            object.Children.push_back(ReadObject(depth + 1));
        return object;
    }

    TFormProperty ReadProperty(int depth) {
        TFormProperty property;
        property.Name = ShortString();
        property.Value = ReadValue(depth);
        return property;
    }

    TFormValue ReadValue(int depth) {
        // Lists and collections pass depth + 1, so a chain of nested values is stopped just like
        // nested objects.
        if (depth > MaxFormNesting) Fail("values are nested too deeply");
        TFormValue value;
        const unsigned char type = Byte();
        // Every number from 0 through Double's 21 is a member of TFormValueType, so the cast below
        // is always a named kind.
        if (type > static_cast<unsigned char>(TFormValueType::Double))
            Fail("unknown value type " + std::to_string(type));
        value.Type = static_cast<TFormValueType>(type);
        // Integer kinds and Currency are read here and return early, skipping the switch.
        if (const std::size_t size = IntegerSize(value.Type)) {
            value.Integer = Signed(size);
            return value;
        }
        switch (value.Type) {
            case TFormValueType::List:
                while (!EndOfList())
                    value.Items.push_back(ReadValue(depth + 1));
                break;
            case TFormValueType::Extended:
                value.Float = Extended();
                break;
            case TFormValueType::Single:
                // Single and Double are read as IEEE bit patterns; Date shares Double's eight
                // bytes.
                value.Float = std::bit_cast<float>(static_cast<std::uint32_t>(Unsigned(4)));
                break;
            case TFormValueType::Date:
            case TFormValueType::Double:
                value.Float = std::bit_cast<double>(Unsigned(8));
                break;
            case TFormValueType::String:
            case TFormValueType::Ident:
                value.Text = ShortString();
                break;
            case TFormValueType::LString:
            case TFormValueType::Utf8String:
            case TFormValueType::Binary:
                // Utf8String is kept as stored, since TFormValue holds Unicode text as UTF-8.
                value.Text = LongString();
                break;
            case TFormValueType::WString:
                value.Text = Utf16ToUtf8(LongString(2));
                break;
            case TFormValueType::Set:
                // A set is a run of short strings ended by an empty one, which is why an empty
                // element name cannot be stored.
                for (std::string name = ShortString(); !name.empty(); name = ShortString())
                    value.Names.push_back(name);
                break;
            case TFormValueType::Collection:
                while (!EndOfList())
                    value.Collection.push_back(ReadCollectionItem(depth + 1));
                break;
            default:  // Null, False, True, Nil: the kind is all there is
                break;
        }
        return value;
    }

    TFormCollectionItem ReadCollectionItem(int depth) {
        TFormCollectionItem item;
        // The order value is optional and is recognised by its kind byte. Any other byte must be
        // the List kind that opens the item's properties.
        const auto next = static_cast<TFormValueType>(PeekByte());
        if (next == TFormValueType::Int8 || next == TFormValueType::Int16 ||
            next == TFormValueType::Int32)
            item.Index = ReadValue(depth);
        if (Byte() != static_cast<unsigned char>(TFormValueType::List))
            Fail("a collection item does not begin with a list");
        while (!EndOfList())
            item.Properties.push_back(ReadProperty(depth));
        return item;
    }

    // The 80-bit extended format: 64-bit mantissa with explicit integer bit,
    // 15-bit exponent biased by 16383, sign bit.
    long double Extended() {
        // The ten bytes hold the mantissa first, then the sign and exponent.
        const std::uint64_t mantissa = Unsigned(8);
        const auto top = static_cast<std::uint16_t>(Unsigned(2));
        const bool negative = (top & 0x8000) != 0;
        const int exponent = top & 0x7FFF;
        long double magnitude;
        // An all-ones exponent means infinity when the mantissa without its integer bit is zero,
        // and NaN otherwise. Any other value is mantissa × 2^(exponent − 16383 − 63); the 63 is
        // there because the integer bit is the mantissa's top bit. A zero exponent field scales
        // like 1, the denormal scale. Example: mantissa 2^63 with exponent 16383 gives 1.0.
        if (exponent == 0x7FFF)
            magnitude = (mantissa << 1) == 0 ? HUGE_VALL : NAN;
        else
            magnitude = std::ldexp(static_cast<long double>(mantissa),
                                   (exponent == 0 ? 1 : exponent) - 16383 - 63);
        return negative ? -magnitude : magnitude;
    }

    // The designer stores wide strings as UTF-16; we keep UTF-8. A lone
    // surrogate becomes U+FFFD.
    static std::string Utf16ToUtf8(std::string_view bytes) {
        std::string text;
        // The input length is always even, because LongString(2) takes two bytes per unit. Each
        // unit is read low byte first.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            char32_t unit = static_cast<unsigned char>(bytes[i]) |
                            (static_cast<unsigned char>(bytes[i + 1]) << 8);
            // A high surrogate joins with a following low one: $D83D then $DE00 gives $10000 +
            // ($3D << 10) + $200 = $1F600.
            if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
                const char32_t low = static_cast<unsigned char>(bytes[i + 2]) |
                                     (static_cast<unsigned char>(bytes[i + 3]) << 8);
                if (low >= 0xDC00 && low < 0xE000) {
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
            // Only a surrogate left unpaired above reaches this test.
            if (unit >= 0xD800 && unit < 0xE000) unit = 0xFFFD;
            AppendUtf8(text, unit);
        }
        return text;
    }
};

// Writes the stream in the order the reader reads it. What the text form
// cannot tell apart is written one way only, so a form gives the same bytes
// whether it comes straight from the resource form or through the text form:
// integers in the smallest kind that holds them, byte strings by their length,
// Unicode strings of ASCII characters as byte strings and the others as wide
// strings, doubles as extendeds (which hold every double exactly).
class TBinaryWriter {
  public:
    // The output so far. It is public so that WriteFormBinary can seed it with the signature and
    // use a second writer for the header.
    std::string Bytes;

    void Object(const TFormObject& object) {
        // Entered before anything is written, so a refusal names this object; LeaveObject at the
        // end pairs with it.
        Place.EnterObject(object);
        // A class name of 240 bytes and more would begin like the prefix
        // byte, an empty one like the end of the parent's children: both get
        // a prefix, even without flags.
        if (object.Flags != 0 || object.ChildPos || object.ClassName.empty() ||
            object.ClassName.size() >= 0xF0) {
            // The ChildPos bit follows whether a position is present, not the stored flags, so the
            // prefix and the bytes after it agree. Example: an inherited object at position 3 gets
            // prefix $F3, then Int8 3.
            const std::uint8_t flags = (object.Flags & 0x0F) | (object.ChildPos ? ff_ChildPos : 0);
            Unsigned(0xF0 | flags, 1);
            if (object.ChildPos) {
                // The reader accepts positions of at most 32 bits.
                if (SmallestIntegerType(*object.ChildPos) == TFormValueType::Int64)
                    Refuse("the child position needs more than 32 bits");
                Integer(*object.ChildPos);
            }
        }
        ShortString(object.ClassName, "the class name");
        ShortString(object.Name, "the name");
        for (const TFormProperty& property : object.Properties)
            Property(property);
        // This zero ends the properties; the one after the children ends them.
        Unsigned(0, 1);
        for (const TFormObject& child : object.Children)
            Object(child);
        Unsigned(0, 1);
        Place.LeaveObject();
    }

    // Low byte first. The value is cut to size bytes, which keeps a negative integer's
    // two's-complement form in its smallest kind.
    void Unsigned(std::uint64_t value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            Bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    }

  private:
    TFormPlace Place;

    [[noreturn]] void Refuse(const std::string& what) const {
        Place.Refuse("The resource form", what);
    }

    void Type(TFormValueType type) { Unsigned(static_cast<std::uint8_t>(type), 1); }
    void ShortString(std::string_view text, const char* what) {
        if (text.size() > 255) Refuse(std::string(what) + " is longer than 255 bytes");
        Unsigned(text.size(), 1);
        Bytes += text;
    }
    void LongString(std::string_view text, std::size_t units) {
        Unsigned(units, 4);
        Bytes += text;
    }
    void Integer(std::int64_t value) {
        // Example: 300 needs Int16, so it is written as kind 3 and then bytes $2C $01; the reader
        // sign-extends this back to 300.
        const TFormValueType type = SmallestIntegerType(value);
        Type(type);
        Unsigned(static_cast<std::uint64_t>(value), IntegerSize(type));
    }
    void ByteString(std::string_view text) {
        // 255 is the most a one-byte length holds. Longer text goes out as LString with a
        // four-byte length, the same split the text reader makes.
        if (text.size() <= 255) {
            Type(TFormValueType::String);
            ShortString(text, "a string");
        } else {
            Type(TFormValueType::LString);
            LongString(text, text.size());
        }
    }

    void Property(const TFormProperty& property) {
        Place.EnterProperty(property.Name);
        // An empty name would read as the end of the properties.
        if (property.Name.empty()) Refuse("a property without a name");
        ShortString(property.Name, "the property name");
        // false: a property's own value may be Null, since its zero kind byte is never read as an
        // end there.
        Value(property.Value, false);
        Place.LeaveProperty();
    }

    void Value(const TFormValue& value, bool inList) {
        switch (value.Type) {
            case TFormValueType::Int8:
            case TFormValueType::Int16:
            case TFormValueType::Int32:
            case TFormValueType::Int64:
                Integer(value.Integer);
                return;
            case TFormValueType::Currency:
                Type(value.Type);
                // Currency keeps its own kind, because the text form marks it with a "c" suffix.
                Unsigned(static_cast<std::uint64_t>(value.Integer), 8);
                return;
            case TFormValueType::String:
            case TFormValueType::LString:
                ByteString(value.Text);
                return;
            case TFormValueType::WString:
            case TFormValueType::Utf8String:
                UnicodeString(value.Text);
                return;
            case TFormValueType::Double:
                // Double goes out as Extended, which is also what the text form reads back for an
                // unsuffixed float.
                Type(TFormValueType::Extended);
                Extended(value.Float);
                return;
            case TFormValueType::Null:
                // Its kind byte is the byte that ends a list.
                if (inList) Refuse("a list cannot hold Null in the resource form");
                break;
            default:
                break;
        }
        // Every remaining kind begins with its own kind byte.
        Type(value.Type);
        switch (value.Type) {
            case TFormValueType::List:
                // inList is true here, so a Null item is refused rather than being read back as
                // the end of the list.
                for (const TFormValue& item : value.Items)
                    Value(item, true);
                Unsigned(0, 1);
                break;
            case TFormValueType::Extended:
                Extended(value.Float);
                break;
            case TFormValueType::Single:
                // Single and Date are narrowed to their stored precision and written as IEEE bit
                // patterns.
                Unsigned(std::bit_cast<std::uint32_t>(static_cast<float>(value.Float)), 4);
                break;
            case TFormValueType::Date:
                Unsigned(std::bit_cast<std::uint64_t>(static_cast<double>(value.Float)), 8);
                break;
            case TFormValueType::Ident:
                ShortString(value.Text, "an identifier");
                break;
            case TFormValueType::Binary:
                LongString(value.Text, value.Text.size());
                break;
            case TFormValueType::Set:
                for (const std::string& name : value.Names) {
                    // An empty name would read as the end of the set.
                    if (name.empty()) Refuse("a set element without a name");
                    ShortString(name, "a set element");
                }
                Unsigned(0, 1);
                break;
            case TFormValueType::Collection:
                Collection(value.Collection);
                break;
            default:  // Null, False, True, Nil: the kind is all there is
                break;
        }
    }

    void Collection(const std::vector<TFormCollectionItem>& items) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            Place.EnterItem(i);
            // Only the integer kinds pass, and only with values that fit 32 bits, as the reader
            // requires. The value is then written in its smallest kind.
            if (const auto& index = items[i].Index) {
                if (index->Type < TFormValueType::Int8 || index->Type > TFormValueType::Int64 ||
                    SmallestIntegerType(index->Integer) == TFormValueType::Int64)
                    Refuse("the item's order value is no 32-bit integer");
                Integer(index->Integer);
            }
            Type(TFormValueType::List);
            for (const TFormProperty& property : items[i].Properties)
                Property(property);
            Unsigned(0, 1);
            // LeaveProperty also leaves the item entered above.
            Place.LeaveProperty();
        }
        // This zero ends the collection; it follows the last item's own zero.
        Unsigned(0, 1);
    }

    void UnicodeString(std::string_view text) {
        const std::string units = Utf8ToUtf16(text);
        bool ascii = true;
        for (std::size_t i = 0; i < units.size() && ascii; i += 2)
            ascii = static_cast<unsigned char>(units[i]) < 0x80 && units[i + 1] == 0;
        if (ascii) {
            std::string bytes;
            for (std::size_t i = 0; i < units.size(); i += 2)
                bytes += units[i];
            ByteString(bytes);
            return;
        }
        Type(TFormValueType::WString);
        // The stated length counts UTF-16 units, not bytes.
        LongString(units, units.size() / 2);
    }

    void Extended(long double value) {
        // signbit also catches negative zero and a negative NaN.
        std::uint16_t top = std::signbit(value) ? 0x8000 : 0;
        std::uint64_t mantissa = 0;
        value = std::fabs(value);
        if (std::isnan(value)) {
            top |= 0x7FFF;
            // The quiet NaN pattern: the integer bit and the top fraction bit are set.
            mantissa = 0xC000000000000000ull;
        } else if (std::isinf(value)) {
            top |= 0x7FFF;
            mantissa = 0x8000000000000000ull;
        } else if (value != 0) {
            int exponent = 0;
            // frexp gives value = fraction × 2^exponent. The stored exponent is one lower, because
            // the stored mantissa has its integer bit at the top. Example: 1.0 gives fraction 0.5
            // and exponent 1, so biased is 16383 and mantissa is 0.5 × 2^64 = 2^63.
            const long double fraction = std::frexp(value, &exponent);  // [0.5, 1)
            int biased = exponent - 1 + 16383;
            int shift = 64;
            // When biased is 0 or below, the shift shrinks by 1 − biased, which matches the
            // reader's treatment of a zero exponent field as 1.
            if (biased <= 0) {  // denormal: the integer bit stays clear
                shift += biased - 1;
                biased = 0;
            }
            mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, shift));
            top |= static_cast<std::uint16_t>(biased);
        }
        Unsigned(mantissa, 8);
        Unsigned(top, 2);
    }

    // Code points from $10000 up are split into a surrogate pair. DecodeUtf8 turns stray bytes
    // into Latin-1 code points, so every input produces units.
    static std::string Utf8ToUtf16(std::string_view text) {
        std::string units;
        const auto unit = [&units](char32_t u) {
            units += static_cast<char>(u & 0xFF);
            units += static_cast<char>((u >> 8) & 0xFF);
        };
        for (std::size_t i = 0; i < text.size();) {
            const char32_t code = DecodeUtf8(text, i);
            if (code >= 0x10000) {
                unit(0xD800 + ((code - 0x10000) >> 10));
                unit(0xDC00 + ((code - 0x10000) & 0x3FF));
            } else {
                unit(code);
            }
        }
        return units;
    }
};

}  // namespace

// Either start counts: a headerless stream or one behind the resource header.
bool IsResourceForm(std::string_view bytes) {
    return bytes.starts_with(kSignature) ||
           (!bytes.empty() && static_cast<unsigned char>(bytes[0]) == kResourceHeaderStart);
}

TFormObject ReadFormBinary(std::string_view bytes) {
    return TBinaryReader(bytes).ReadRoot();
}

std::string WriteFormBinary(const TFormObject& root, bool withHeader) {
    TBinaryWriter stream;
    // The signature is written first, so the size stated in the header below includes it.
    stream.Bytes = kSignature;
    stream.Object(root);
    if (!withHeader) return stream.Bytes;
    TBinaryWriter header;
    // A second writer is used only for its Unsigned. The header follows the layout
    // SkipResourceHeader reads: $FF, type, name, NUL, flags, size.
    header.Unsigned(kResourceHeaderStart, 1);
    header.Unsigned(kResourceType, 2);
    // The header's name ends at a NUL byte; one inside the class name would
    // end it early and the rest would be taken for the header's fields.
    std::string headerName = UpperCase(root.ClassName);
    std::erase(headerName, '\0');
    header.Bytes += headerName;
    header.Unsigned(0, 1);
    header.Unsigned(kResourceFlags, 2);
    // The size counts only the stream, from the signature to the root's last zero, not the header.
    header.Unsigned(stream.Bytes.size(), 4);
    return header.Bytes + stream.Bytes;
}
