/*
 * Checks the form-file readers and writers: the resource form read and written byte for byte, the
 * text form read and written, and each converted into the other. TFormBytes builds resource bytes
 * by hand from little-endian numbers, length-prefixed short strings, one-byte value kinds and zero
 * end bytes. SampleResourceForm and OneValueForm assemble whole forms with it, and the tests pair
 * them with the text they must give. Each test chains ReadFormBinary or ReadFormText into
 * WriteFormText or WriteFormBinary and compares results, or expects a TFormFileError that carries
 * a line number or names the object and property. The ConvertDfmText tests work on files in a
 * temporary folder, with the form found from the unit's path.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/analyses/FormFile.h"
#include "engine/analyses/FormFileBinary.h"
#include "engine/analyses/FormFileText.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

// Writes resource-form bytes by hand, so that the tests check the reader
// against the format itself rather than against our own writer.
struct TFormBytes {
    // The resource bytes built so far; every builder appends to the end and returns *this, so
    // calls chain.
    std::string Bytes;

    // Appends the text unchanged with no length in front, as for the "TPF0" signature.
    TFormBytes& Raw(std::string_view text) {
        Bytes += text;
        return *this;
    }
    // Writes the low size bytes of value, least significant first: Number(300, 2) gives 0x2C then
    // 0x01, and bits above 8 * size are dropped.
    TFormBytes& Number(std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i)
            Bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
        return *this;
    }
    // A length byte and then the text; a text over 255 bytes would keep only the low byte of its
    // length, so the tests stay at 255 or less.
    TFormBytes& Short(std::string_view text) { return Number(text.size(), 1).Raw(text); }
    TFormBytes& Type(TFormValueType type) { return Number(static_cast<std::uint8_t>(type), 1); }
    // A zero byte, which closes a property list, a child list, a set, a list, a collection item or
    // a collection.
    TFormBytes& End() { return Number(0, 1); }
    // The designer's resource header in front of what was built so far.
    TFormBytes& WithHeader(std::string_view resourceName) {
        // The header is built apart and put in front: the byte 0xFF, the two-byte 10, the resource
        // name, a zero byte, the two-byte 0x1030 and the body's length.
        TFormBytes header;
        header.Number(0xFF, 1).Number(10, 2).Raw(resourceName).End().Number(0x1030, 2);
        // Bytes.size() is read before the prepend, so it counts the body only: a body of 20 bytes
        // gives 14 00 00 00.
        header.Number(Bytes.size(), 4);
        Bytes = header.Bytes + Bytes;
        return *this;
    }
};

// A form with a query whose SQL is a string list, a table, and a value of
// every other kind.
std::string SampleResourceForm() {
    // An object is its class name, its object name, its properties as name, type byte and data, an
    // End, then its children and a second End.
    TFormBytes f;
    f.Raw("TPF0").Short("TFrmOrders").Short("FrmOrders");
    f.Short("Left").Type(TFormValueType::Int16).Number(300, 2);
    // -2 as a byte is 0xFE; read as a signed Int8 it gives Tag = -2 in the text.
    f.Short("Tag").Type(TFormValueType::Int8).Number(static_cast<std::uint8_t>(-2), 1);
    // The CR LF comes out in the text as #13#10 between quoted parts, and the apostrophe doubled.
    f.Short("Caption").Type(TFormValueType::String).Short("It's\r\nmine");
    // Set elements are short strings up to the End byte; the text joins them as [fsBold,
    // fsItalic].
    f.Short("Font.Style").Type(TFormValueType::Set).Short("fsBold").Short("fsItalic").End();
    f.Short("Color").Type(TFormValueType::Ident).Short("clBtnFace");
    f.Short("Visible").Type(TFormValueType::False);
    // A wide string has a four-byte count of characters, not bytes, then two bytes per character;
    // 0x20AC is 8364, written #8364 in the text.
    f.Short("Hint").Type(TFormValueType::WString).Number(2, 4).Number(0x20AC, 2).Number('x', 2);
    // Binary data is a four-byte length and the raw bytes, which the text writes as hex digits
    // between braces.
    f.Short("Icon.Data").Type(TFormValueType::Binary).Number(3, 4).Raw("\x01\xAB\xFF");
    f.Short("Ratio").Type(TFormValueType::Extended);
    // Eight mantissa bytes, then two of sign and exponent: 0xC000... sets the top two bits, binary
    // 1.1, and 0x3FFF is the exponent bias, so 1.1 × 2^0 = 1.5.
    f.Number(0xC000000000000000ull, 8).Number(0x3FFF, 2);  // 1.5
    f.Short("Columns").Type(TFormValueType::Collection);
    // Each collection item is a List byte, its properties and an End; this first item holds
    // FieldName = 'ID'.
    f.Type(TFormValueType::List).Short("FieldName").Type(TFormValueType::String).Short("ID").End();
    // An item may start with an integer before its List byte, which the text writes as item [7];
    // this item has no properties.
    f.Type(TFormValueType::Int8).Number(7, 1).Type(TFormValueType::List).End();
    f.End();
    f.End();  // properties
    // The first child follows the form's property End directly.
    f.Short("TQuery").Short("Query1");
    f.Short("Active").Type(TFormValueType::True);
    f.Short("SQL.Strings").Type(TFormValueType::List);
    f.Type(TFormValueType::String).Short("select *");
    f.Type(TFormValueType::String).Short("from Orders");
    f.End().End().End();  // list, properties, children of Query1
    // The byte 0xF2 comes before this child's class name, followed by an integer that the text
    // shows as [1] after the class.
    f.Number(0xF2, 1).Type(TFormValueType::Int8).Number(1, 1);  // child position 1
    f.Short("TTable").Short("Table1");
    f.Short("TableName").Type(TFormValueType::String).Short("CUSTOMER.DB");
    f.End().End();
    f.End();  // children of the form
    // The resource name is the class name in capitals.
    return f.WithHeader("TFRMORDERS").Bytes;
}

// The text the sample must give: CR LF line ends, two blanks per level, each object's children
// after its properties, and each object closed by end.
const char* const kSampleText =
    "object FrmOrders: TFrmOrders\r\n"
    "  Left = 300\r\n"
    "  Tag = -2\r\n"
    "  Caption = 'It''s'#13#10'mine'\r\n"
    "  Font.Style = [fsBold, fsItalic]\r\n"
    "  Color = clBtnFace\r\n"
    "  Visible = False\r\n"
    "  Hint = #8364'x'\r\n"
    "  Icon.Data = {\r\n"
    "    01ABFF}\r\n"
    "  Ratio = 1.5\r\n"
    "  Columns = <\r\n"
    "    item\r\n"
    "      FieldName = 'ID'\r\n"
    "    end\r\n"
    "    item [7]\r\n"
    "    end>\r\n"
    "  object Query1: TQuery\r\n"
    "    Active = True\r\n"
    "    SQL.Strings = (\r\n"
    "      'select *'\r\n"
    "      'from Orders')\r\n"
    "  end\r\n"
    "  object Table1: TTable [1]\r\n"
    "    TableName = 'CUSTOMER.DB'\r\n"
    "  end\r\n"
    "end\r\n";

TEST(FormFile, ResourceFormReadsAsText) {
    const std::string bytes = SampleResourceForm();
    // ASSERT stops here, since the comparisons below mean nothing if the bytes are not taken as a
    // resource form.
    ASSERT_TRUE(IsResourceForm(bytes));
    EXPECT_EQ(WriteFormText(ReadFormBinary(bytes)), kSampleText);
    // The header is optional.
    EXPECT_EQ(WriteFormText(ReadFormBinary(bytes.substr(bytes.find("TPF0")))), kSampleText);
}

TEST(FormFile, BothFormsRoundTrip) {
    const std::string bytes = SampleResourceForm();
    EXPECT_EQ(WriteFormBinary(ReadFormBinary(bytes)), bytes);
    EXPECT_EQ(WriteFormText(ReadFormText(kSampleText)), kSampleText);
    // The text carries no header, so this holds only if the binary writer builds the same header
    // that WithHeader did, class name in capitals and body length included.
    EXPECT_EQ(WriteFormBinary(ReadFormText(kSampleText)), bytes);
}

// One property of each value kind, in the resource form: through the text form
// and back it gives the same bytes, except where the text form cannot tell the
// kind (a double becomes an extended, a UTF-8 string a wide string); then it
// gives what the resource writer writes for the form straight away, and the
// text form stays as it is.
TEST(FormFile, EveryValueKindRoundTrips) {
    using T = TFormValueType;
    // Runs one builder on an empty TFormBytes and returns only the value's type byte and data, to
    // be spliced into a form.
    const auto value = [](const std::function<void(TFormBytes&)>& write) {
        TFormBytes f;
        write(f);
        return f.Bytes;
    };
    const struct {
        const char* name;
        std::string bytes;  // the value's type byte and data
        // False where the text form cannot tell the kind, so the value comes back as another kind.
        bool sameKind;
    } cases[] = {
        {"int8", value([](TFormBytes& f) { f.Type(T::Int8).Number(0xFE, 1); }), true},
        {"int16", value([](TFormBytes& f) { f.Type(T::Int16).Number(300, 2); }), true},
        {"int32", value([](TFormBytes& f) { f.Type(T::Int32).Number(70000, 4); }), true},
        {"int64", value([](TFormBytes& f) { f.Type(T::Int64).Number(5000000000ull, 8); }), true},
        {"extended", value([](TFormBytes& f) {
             f.Type(T::Extended).Number(0xC000000000000000ull, 8).Number(0x3FFF, 2);
         }),
         true},
        {"single", value([](TFormBytes& f) { f.Type(T::Single).Number(0x3E800000, 4); }), true},
        {"currency", value([](TFormBytes& f) { f.Type(T::Currency).Number(150000000, 8); }), true},
        {"date", value([](TFormBytes& f) { f.Type(T::Date).Number(0x4004000000000000ull, 8); }),
         true},
        {"double", value([](TFormBytes& f) { f.Type(T::Double).Number(0x3FF8000000000000ull, 8); }),
         false},
        {"string", value([](TFormBytes& f) { f.Type(T::String).Short("It's\r\n#1"); }), true},
        {"long string",
         value([](TFormBytes& f) { f.Type(T::LString).Number(300, 4).Raw(std::string(300, 'x')); }),
         true},
        {"wide string", value([](TFormBytes& f) {
             // An apostrophe, which the text must quote and double, next to a character above
             // Latin-1.
             f.Type(T::WString).Number(2, 4).Number(0x20AC, 2).Number('\'', 2);
         }),
         true},
        {"latin-1 wide string",
         value([](TFormBytes& f) { f.Type(T::WString).Number(1, 4).Number(0xFC, 2); }), true},
        {"utf-8 string",
         value([](TFormBytes& f) { f.Type(T::Utf8String).Number(3, 4).Raw("\xE2\x82\xAC"); }),
         false},
        {"identifier", value([](TFormBytes& f) { f.Type(T::Ident).Short("clBtnFace"); }), true},
        {"false", value([](TFormBytes& f) { f.Type(T::False); }), true},
        {"true", value([](TFormBytes& f) { f.Type(T::True); }), true},
        {"nil", value([](TFormBytes& f) { f.Type(T::Nil); }), true},
        {"set",
         value([](TFormBytes& f) { f.Type(T::Set).Short("fsBold").Short("fsItalic").End(); }),
         true},
        {"empty set", value([](TFormBytes& f) { f.Type(T::Set).End(); }), true},
        {"binary", value([](TFormBytes& f) {
             // The length 3 is given so that the leading zero byte does not end the literal.
             f.Type(T::Binary).Number(3, 4).Raw(std::string("\x00\xAB\xFF", 3));
         }),
         true},
        {"list", value([](TFormBytes& f) {
             f.Type(T::List).Type(T::String).Short("a").Type(T::Int8).Number(1, 1).End();
         }),
         true},
        {"empty list", value([](TFormBytes& f) { f.Type(T::List).End(); }), true},
        {"collection", value([](TFormBytes& f) {
             // Two items: the first with property W, the second with the Int16 index 500 and no
             // properties; the last End closes the collection.
             f.Type(T::Collection).Type(T::List).Short("W").Type(T::Int8).Number(4, 1).End();
             f.Type(T::Int16).Number(500, 2).Type(T::List).End().End();
         }),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFormBytes form;
        // The value goes under a property named Value; the two End bytes close Thing's properties
        // and its children.
        form.Raw("TPF0").Short("TThing").Short("Thing").Short("Value").Raw(c.bytes).End().End();
        const std::string bytes = form.WithHeader("TTHING").Bytes;
        const std::string text = WriteFormText(ReadFormBinary(bytes));
        const std::string again = WriteFormBinary(ReadFormText(text));
        // Only kinds that the text can tell apart must come back as the very same bytes.
        if (c.sameKind) {
            EXPECT_EQ(again, bytes) << text;
        }
        // For every case, including those the text changes, bytes through text must equal what the
        // binary writer writes for the form read straight from the bytes.
        EXPECT_EQ(again, WriteFormBinary(ReadFormBinary(bytes))) << text;
        // The text of the rewritten bytes must equal the text read and written again, so the text
        // form does not drift after one trip.
        EXPECT_EQ(WriteFormText(ReadFormBinary(again)), WriteFormText(ReadFormText(text)));
    }
}

// Texts the designer writes that our writer writes differently.
TEST(FormFile, ReadsTheDesignersTextForms) {
    // Concatenated strings are joined, $10 becomes 16, a leading byte-order mark is skipped, hex
    // digits are upper-cased and joined, and the c, d and s suffixes of currency, date and single
    // values are kept.
    const struct {
        const char* input;
        const char* written;
    } cases[] = {
        {"object A: T\n  S = 'ab' +\n    'cd'\nend\n", "  S = 'abcd'\r\n"},
        {"object A: T\n  N = $10\nend\n", "  N = 16\r\n"},
        {"object A: T\n  N = -70000\nend\n", "  N = -70000\r\n"},
        {"object A: T\n  L = ()\nend\n", "  L = ()\r\n"},
        {"\xEF\xBB\xBFobject A: T\n  B = {\n    0a 0B\n  }\nend\n", "  B = {\r\n    0A0B}\r\n"},
        {"inherited A: T\n  C = 15000c\n  D = 2.5d\n  S = 0.25s\nend\n",
         "  C = 15000c\r\n  D = 2.5d\r\n  S = 0.25s\r\n"},
    };
    for (const auto& c : cases) {
        // Only the piece is searched for, since the output also holds the object lines, and LF
        // line ends come out as CR LF.
        const std::string text = WriteFormText(ReadFormText(c.input));
        EXPECT_NE(text.find(c.written), std::string::npos) << c.input << "\n---\n" << text;
    }
}

// Every cut of a valid form is refused with TFormFileError, never read past.
TEST(FormFile, TruncatedResourceFormIsRefused) {
    const std::string bytes = SampleResourceForm();
    const std::size_t start = bytes.find("TPF0");
    // Cuts run from the header alone up to one byte short of the whole; the header still claims
    // the full body's length, so the reader must stop at the data's real end.
    for (std::size_t length = start; length < bytes.size(); ++length)
        EXPECT_THROW(ReadFormBinary(bytes.substr(0, length)), TFormFileError) << length;
}

TEST(FormFile, BrokenFormsAreRefused) {
    // The long string claims 0xFFFFFFF0 bytes while only "xy" follow.
    TFormBytes hugeString;
    hugeString.Raw("TPF0").Short("T").Short("A").Short("S").Type(TFormValueType::LString);
    hugeString.Number(0xFFFFFFF0u, 4).Raw("xy");
    TFormBytes unknownType;
    // The byte 99 in the place of property S's type byte.
    unknownType.Raw("TPF0").Short("T").Short("A").Short("S").Number(99, 1);
    TFormBytes deepList;
    deepList.Raw("TPF0").Short("T").Short("A").Short("S");
    // MaxFormNesting + 5 List bytes in a row, with no values and no Ends.
    for (int i = 0; i < MaxFormNesting + 5; ++i)
        deepList.Type(TFormValueType::List);
    std::string deepText = "object A: T\n";
    for (int i = 0; i < MaxFormNesting + 5; ++i)
        deepText += "object B: T\n";

    const struct {
        const char* name;
        std::string input;
        int line;  // of the text form, 0 for the resource form
    } cases[] = {
        {"length beyond the data", hugeString.Bytes, 0},
        {"unknown value type", unknownType.Bytes, 0},
        {"lists nested too deeply", deepList.Bytes, 0},
        {"objects nested too deeply", deepText, MaxFormNesting + 2},
        {"header without signature", TFormBytes().WithHeader("X").Raw("TPF1").Bytes, 0},
        {"string not closed", "object A: T\n  S = 'abc\nend\n", 2},
        {"no end", "object A: T\n  S = 1\n", 3},
        {"text after the end", "object A: T\nend\nobject B: T\nend\n", 3},
        {"odd binary digits", "object A: T\n  B = {ABC}\nend\n", 2},
        {"bad number", "object A: T\n  N = 12x\nend\n", 2},
        {"no value", "object A: T\n  N = )\nend\n", 2},
        {"not a form at all", "just some words", 1},
    };
    // ReadForm chooses the reader from the input; ADD_FAILURE records a miss without stopping the
    // loop, and a caught error must carry the expected line.
    for (const auto& c : cases) {
        try {
            ReadForm(c.input);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const TFormFileError& error) {
            EXPECT_EQ(error.Line, c.line) << c.name << ": " << error.what();
        }
    }
}

TEST(FormFile, ConvertDfmTextWritesBesideTheUnit) {
    TTempFolder folder;
    WriteTextFile(folder / "Orders.DFM", SampleResourceForm());
    // The form is found beside the unit although its extension is in capitals; dc_ToText writes
    // the text as a .txt beside it.
    ASSERT_TRUE(ConvertDfmText(folder / "Orders.pas", dc_ToText));
    EXPECT_EQ(ReadTextFile(folder / "Orders.txt"), kSampleText);

    WriteTextFile(folder / "Other.txt", kSampleText);
    // dc_ToResource goes the other way, from Other.txt to Other.dfm, with the same header as the
    // sample.
    ASSERT_TRUE(ConvertDfmText(folder / "Other.pas", dc_ToResource));
    EXPECT_EQ(ReadTextFile(folder / "Other.dfm"), SampleResourceForm());

    // No form beside the unit gives false rather than an exception.
    EXPECT_FALSE(ConvertDfmText(folder / "Missing.pas", dc_ToText));
    WriteTextFile(folder / "Broken.dfm", "object A: T\n");
    // An object with no end makes the conversion throw, and no .txt is left behind.
    EXPECT_THROW(ConvertDfmText(folder / "Broken.pas", dc_ToText), TFormFileError);
    EXPECT_FALSE(FileExists(folder / "Broken.txt"));
}

}  // namespace

namespace {

// A resource form (without header) of one object of class TThing named Thing
// whose one property Value has the given type byte and data.
std::string OneValueForm(const std::function<void(TFormBytes&)>& value) {
    TFormBytes f;
    f.Raw("TPF0").Short("TThing").Short("Thing").Short("Value");
    value(f);
    // The first End closes Thing's properties after the one value, the second its children.
    f.End().End();
    return f.Bytes;
}

// The body's lines must already be indented two blanks and end in CR LF, as the writer gives them.
std::string TextForm(std::string_view body) {
    std::string text = "object Thing: TThing\r\n";
    text += body;
    return text + "end\r\n";
}

// Forms that once lost or broke data on the way between the two forms, each
// with its resource bytes (built by hand) and its text form: each gives the
// other, and back again the same.
TEST(FormFile, LossyFormsRoundTripBothWays) {
    using T = TFormValueType;
    // 240 is 0xF0 and 255 is 0xFF, so each name's length byte has the value of a prefix byte; the
    // expected bytes put 0xF0 before it, so the length is not read as flags.
    const std::string longClass(240, 'C');
    const std::string longestClass(255, 'D');
    // A root with no properties and one child named Child of the given class; a non-zero prefix
    // byte goes before the child's class name.
    const auto childOfClass = [](const std::string& className, unsigned prefix) {
        TFormBytes f;
        f.Raw("TPF0").Short("TThing").Short("Thing").End();
        if (prefix) f.Number(prefix, 1);
        f.Short(className).Short("Child").End().End();
        f.End();
        return f.Bytes;
    };
    const struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"class name of 240 bytes", childOfClass(longClass, 0xF0),
         TextForm("  object Child: " + longClass + "\r\n  end\r\n")},
        {"class name of 255 bytes", childOfClass(longestClass, 0xF0),
         TextForm("  object Child: " + longestClass + "\r\n  end\r\n")},
        {"inherited", childOfClass("TC", 0xF1), TextForm("  inherited Child: TC\r\n  end\r\n")},
        {"inline", childOfClass("TC", 0xF4), TextForm("  inline Child: TC\r\n  end\r\n")},
        {"keywords as property names",
         [] {
             // Property names that are words of the text form, which the text reader must take as
             // names when they start a property line, end and item inside a collection item as
             // well.
             TFormBytes f;
             f.Raw("TPF0").Short("TThing").Short("Thing");
             for (const char* name : {"inline", "object", "inherited", "end", "End"})
                 f.Short(name).Type(T::Int8).Number(1, 1);
             f.Short("Columns").Type(T::Collection).Type(T::List);
             // Inside the item, end = True and item = False, then the item's End and the
             // collection's End.
             f.Short("end").Type(T::True).Short("item").Type(T::False).End().End();
             f.End().End();
             return f.Bytes;
         }(),
         TextForm("  inline = 1\r\n  object = 1\r\n  inherited = 1\r\n  end = 1\r\n  End = 1\r\n"
                  "  Columns = <\r\n    item\r\n      end = True\r\n      item = False\r\n"
                  "    end>\r\n")},
        {"smallest Int64",
         OneValueForm([](TFormBytes& f) { f.Type(T::Int64).Number(1ull << 63, 8); }),
         TextForm("  Value = -9223372036854775808\r\n")},
        {"smallest currency",
         OneValueForm([](TFormBytes& f) { f.Type(T::Currency).Number(1ull << 63, 8); }),
         TextForm("  Value = -9223372036854775808c\r\n")},
        {"subnormal extended",
         OneValueForm([](TFormBytes& f) { f.Type(T::Extended).Number(1, 8).Number(0, 2); }),
         TextForm("  Value = 4e-4951\r\n")},
        {"negative subnormal extended", OneValueForm([](TFormBytes& f) {
             f.Type(T::Extended).Number(0x4000000000000000ull, 8).Number(0x8000, 2);
         }),
         TextForm("  Value = -1.681051571556046753e-4932\r\n")},
        {"subnormal single", OneValueForm([](TFormBytes& f) { f.Type(T::Single).Number(1, 4); }),
         TextForm("  Value = 1e-45s\r\n")},
        // 0.1 read as an extended and rounded to a double is 0.1 as a double,
        // but 0.30000000000000004 (the double after 0.3) is not.
        {"date",
         OneValueForm([](TFormBytes& f) { f.Type(T::Date).Number(0x3FD3333333333334ull, 8); }),
         TextForm("  Value = 0.30000000000000004d\r\n")},
        {"single", OneValueForm([](TFormBytes& f) { f.Type(T::Single).Number(0x3DCCCCCD, 4); }),
         TextForm("  Value = 0.1s\r\n")},
        {"wide string of Latin-1 characters", OneValueForm([](TFormBytes& f) {
             // Characters 233 and 255 fit one byte, yet the text writes them as #233#255, so they
             // read back as a wide string, unlike the next case whose high bytes stand inside
             // quotes.
             f.Type(T::WString).Number(2, 4).Number(0xE9, 2).Number(0xFF, 2);
         }),
         TextForm("  Value = #233#255\r\n")},
        {"byte string of high bytes",
         OneValueForm([](TFormBytes& f) { f.Type(T::String).Short("\xE9\xFF"); }),
         TextForm("  Value = '\xE9\xFF'\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WriteFormText(ReadFormBinary(c.bytes)), c.text);
        // The expected bytes carry no header, so the writer is called with false here.
        EXPECT_EQ(WriteFormBinary(ReadFormText(c.text), false), c.bytes);
        // And once more round, from each side.
        EXPECT_EQ(WriteFormText(ReadFormBinary(WriteFormBinary(ReadFormText(c.text)))), c.text);
        EXPECT_EQ(WriteFormBinary(ReadFormText(WriteFormText(ReadFormBinary(c.bytes))), false),
                  c.bytes);
    }
}

// An object without flags whose class name is empty: the writer gives it the
// prefix byte, so it is not read as the end of its parent's children.
TEST(FormFile, EmptyClassNameKeepsItsObject) {
    // Children[0] has a name, no class name and default flags; without the prefix its zero length
    // byte would be the End byte of Thing's children, and TLast would not come back as its
    // sibling.
    TFormObject form;
    form.ClassName = "TThing";
    form.Children.resize(2);
    form.Children[0].Name = "Child";
    form.Children[1].ClassName = "TLast";
    const TFormObject back = ReadFormBinary(WriteFormBinary(form));
    ASSERT_EQ(back.Children.size(), 2u);
    EXPECT_EQ(back.Children[0].Name, "Child");
    EXPECT_EQ(back.Children[0].ClassName, "");
    EXPECT_EQ(back.Children[1].ClassName, "TLast");
}

// What one form cannot express is refused, naming the object and property,
// instead of being written as something that reads back otherwise.
TEST(FormFile, WhatAFormCannotExpressIsRefused) {
    using T = TFormValueType;
    // A root without properties and one child with class child and name name, holding one Int8
    // property; the names go in raw, so the text writer meets them as given.
    const auto named = [](std::string name, std::string child, std::string property) {
        TFormBytes f;
        f.Raw("TPF0").Short("TThing").Short("Thing").End();
        f.Short(child).Short(name).Short(property).Type(T::Int8).Number(1, 1).End().End();
        f.End();
        return f.Bytes;
    };
    // top is the two bytes of sign and exponent, mantissa the eight bytes before them.
    const auto extended = [](std::uint16_t top, std::uint64_t mantissa) {
        return OneValueForm(
            [=](TFormBytes& f) { f.Type(T::Extended).Number(mantissa, 8).Number(top, 2); });
    };
    const struct {
        const char* name;
        std::string input;
        const char* place;  // what the message must name
    } cases[] = {
        {"Null in a list", TextForm("  L = (\r\n    1\r\n    Null)\r\n"),
         "object \"Thing\", property \"L\""},
        {"Null in a list in a collection item",
         TextForm("  C = <\r\n    item\r\n      L = (\r\n        Null)\r\n    end>\r\n"),
         "object \"Thing\", property \"C\", item 0, property \"L\""},
        {"inherited and inline",
         [] {
             TFormBytes f;
             f.Raw("TPF0").Short("TThing").Short("Thing").End();
             // The byte 0xF5 before the child, which this case names inherited and inline at once.
             f.Number(0xF5, 1).Short("TC").Short("Child").End().End().End();
             return f.Bytes;
         }(),
         "object \"Thing.Child\""},
        {"property name with a blank", named("Child", "TC", "Two words"),
         "object \"Thing.Child\", property \"Two words\""},
        {"property name with a control byte", named("Child", "TC", "A\x01"),
         "object \"Thing.Child\", property \"A#1\""},
        {"object name with a blank", named("My child", "TC", "P"), "object \"Thing.My child\""},
        {"class name with a NUL byte", named("Child", std::string("T\0C", 3), "P"),
         "object \"Thing.Child\""},
        {"empty class name",
         [] {
             TFormBytes f;
             f.Raw("TPF0").Short("TThing").Short("Thing").End();
             // A prefix byte and a zero-length class name; the text form has no way to write an
             // object without a class.
             f.Number(0xF0, 1).Short("").Short("Child").End().End().End();
             return f.Bytes;
         }(),
         "object \"Thing.Child\""},
        {"root class name with a NUL byte",
         [] {
             TFormBytes f;
             // A NUL inside the root's class name, which the message shows as #0, as the control
             // byte above shows as #1.
             f.Raw("TPF0").Short(std::string("TA\0B", 4)).End().End().End();
             return f.WithHeader("TA").Bytes;
         }(),
         "object \"TA#0B\""},
        {"infinity", extended(0x7FFF, 0x8000000000000000ull), "property \"Value\""},
        {"minus infinity", extended(0xFFFF, 0x8000000000000000ull), "property \"Value\""},
        {"NaN", extended(0x7FFF, 0xC000000000000000ull), "property \"Value\""},
        {"NaN single", OneValueForm([](TFormBytes& f) { f.Type(T::Single).Number(0x7FC00000, 4); }),
         "property \"Value\""},
        {"infinite date",
         OneValueForm([](TFormBytes& f) { f.Type(T::Date).Number(0x7FF0000000000000ull, 8); }),
         "property \"Value\""},
        {"identifier True", OneValueForm([](TFormBytes& f) { f.Type(T::Ident).Short("True"); }),
         "property \"Value\""},
        {"identifier with a blank",
         OneValueForm([](TFormBytes& f) { f.Type(T::Ident).Short("a b"); }), "property \"Value\""},
        {"set element with a comma",
         OneValueForm([](TFormBytes& f) { f.Type(T::Set).Short("a,b").End(); }),
         "property \"Value\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reading must succeed; only writing into the other form is refused.
        const TFormObject form = ReadForm(c.input);
        // Text inputs are written as bytes and resource inputs as text, the form each cannot
        // express.
        const bool fromText = !IsResourceForm(c.input);
        try {
            if (fromText)
                WriteFormBinary(form);
            else
                WriteFormText(form);
            ADD_FAILURE() << "not refused";
        } catch (const TFormFileError& error) {
            EXPECT_NE(std::string(error.what()).find(c.place), std::string::npos) << error.what();
        }
        // The form's own writer still writes it as it came.
        if (fromText) {
            EXPECT_EQ(WriteFormText(form), c.input);
        } else {
            EXPECT_EQ(WriteFormBinary(ReadFormBinary(WriteFormBinary(form))),
                      WriteFormBinary(form));
        }
    }
}

// A refused conversion leaves the target as it was.
TEST(FormFile, RefusedConversionWritesNothing) {
    TTempFolder folder;
    // The same infinite extended as the infinity case, which the text writer refuses.
    WriteTextFile(folder / "Inf.dfm", OneValueForm([](TFormBytes& f) {
                      f.Type(TFormValueType::Extended).Number(0x8000000000000000ull, 8);
                      f.Number(0x7FFF, 2);
                  }));
    // A target that exists already; the refused conversion must leave its content as it was.
    WriteTextFile(folder / "Inf.txt", "before");
    EXPECT_THROW(ConvertDfmText(folder / "Inf.pas", dc_ToText), TFormFileError);
    EXPECT_EQ(ReadTextFile(folder / "Inf.txt"), "before");
}

}  // namespace
