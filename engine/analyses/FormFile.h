#pragma once
// The contents of a form file (".dfm") in memory, and the conversions between
// a form file's two forms: the resource form (the binary "TPF0" stream, with or
// without the resource header that the form designer writes in front of it)
// and the text form that the designer shows. The readers and writers live in
// FormFileBinary and FormFileText; this file ties them to files on disk.
//
// Contract: a broken form, whichever its form, raises TFormFileError with what
// was wrong and where; nothing that reads a form trusts a length or a nesting
// depth that the file states. Whatever a reader accepts, the writers write so
// that it reads back equal through the other form; what the other form
// cannot express is refused with a TFormFileError naming the object and
// property, before anything is written. Files are written whole (temporary
// file, then rename), so a failed conversion never leaves half a target behind.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The value kinds of the resource form, numbered as they are stored.
enum class TFormValueType : std::uint8_t {
    Null = 0,
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    String = 6,
    Ident = 7,
    False = 8,
    True = 9,
    Binary = 10,
    Set = 11,
    LString = 12,
    Nil = 13,
    Collection = 14,
    Single = 15,
    Currency = 16,
    Date = 17,
    WString = 18,
    Int64 = 19,
    Utf8String = 20,
    Double = 21
};

struct TFormProperty;
struct TFormCollectionItem;

// One property value. Which fields count depends on Type.
struct TFormValue {
    TFormValueType Type = TFormValueType::Null;
    // Int8..Int64; Currency as stored (the amount times 10000).
    std::int64_t Integer = 0;
    long double Float = 0;  // Extended, Single, Date, Double
    // String and LString: the bytes as stored; WString and Utf8String: UTF-8;
    // Ident: the identifier; Binary: the raw bytes.
    std::string Text;
    std::vector<std::string> Names;  // Set: the element names in order
    std::vector<TFormValue> Items;   // List
    std::vector<TFormCollectionItem> Collection;
};

struct TFormProperty {
    std::string Name;  // may be dotted ("Font.Style", "SQL.Strings")
    TFormValue Value;
};

struct TFormCollectionItem {
    std::optional<TFormValue> Index;  // the item's order value, when stored
    std::vector<TFormProperty> Properties;
};

// Flags of an object's prefix byte in the resource form.
enum TFormObjectFlag : std::uint8_t {
    ff_Inherited = 1,  // "inherited" in the text form
    ff_ChildPos = 2,   // ChildPos is stored
    ff_Inline = 4      // "inline" in the text form
};

struct TFormObject {
    std::uint8_t Flags = 0;  // TFormObjectFlag bits
    std::optional<std::int64_t> ChildPos;
    std::string ClassName;
    std::string Name;  // may be empty
    std::vector<TFormProperty> Properties;
    std::vector<TFormObject> Children;
};

// A form that cannot be read. Line: the text-form line of the fault, 0 for the
// resource form.
class TFormFileError : public std::runtime_error {
  public:
    TFormFileError(const std::string& message, int line = 0)
        : std::runtime_error(message), Line(line) {}
    int Line;
};

// Deep nesting is refused rather than followed: objects, lists and
// collections inside each other deeper than this raise TFormFileError.
inline constexpr int MaxFormNesting = 200;

// The smallest integer kind that holds `value`: the kind both writers store
// an integer in, since the text form cannot tell the kinds apart.
TFormValueType SmallestIntegerType(std::int64_t value);

// A name the text form can carry as it stands: a letter, "_", "." or a byte
// of 128 and above, followed by those or digits. Anything else (a blank, a
// control byte, a quote) would read back as something else.
bool IsFormWord(std::string_view text);

// Where a writer stands in a form, so that a value it cannot write is refused
// with the object and the property it belongs to. Objects are named by their
// names (their class names when unnamed), properties by their names, with
// "item N" for the items of a collection.
class TFormPlace {
  public:
    void EnterObject(const TFormObject& object);
    void LeaveObject() { Objects.pop_back(); }
    void EnterProperty(std::string_view name);
    void EnterItem(std::size_t index) { Properties.push_back("item " + std::to_string(index)); }
    void LeaveProperty() { Properties.pop_back(); }  // also leaves an item
    // Raises TFormFileError: "<form> cannot be written: object ..., property
    // ...: <what>".
    [[noreturn]] void Refuse(std::string_view form, const std::string& what) const;

  private:
    std::vector<std::string> Objects;
    std::vector<std::string> Properties;  // as the message shows them
};

// Reads a form in either form: the resource form when `bytes` begins with the
// resource header or "TPF0", else the text form.
TFormObject ReadForm(std::string_view bytes);

enum TDfmConversion { dc_ToText, dc_ToResource };

// Converts the form file `source` (either form) into `target` in the form
// `direction` asks for. Throws TFormFileError for a broken form and
// std::runtime_error (naming the file) when a file cannot be read or written.
void ConvertFormFile(const std::string& source, const std::string& target,
                     TDfmConversion direction);

// The form file beside a unit, converted beside it: dc_ToText reads `fileName`
// with the extension ".dfm" and writes it with ".txt"; dc_ToResource reads
// ".txt" and writes ".dfm". The source is found ignoring letter case. False when
// a file cannot be found, read or written; a broken form raises TFormFileError.
bool ConvertDfmText(const std::string& fileName, TDfmConversion direction);

// UTF-8 helpers of the form readers and writers. DecodeUtf8 reads one code
// point at `pos` and moves past it; a byte that starts no valid sequence is
// taken as the code point of the same number (Latin-1), so no byte is lost.
void AppendUtf8(std::string& text, char32_t code);
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);
