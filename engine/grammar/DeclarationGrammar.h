#pragma once
// The declaration half of the grammar: type, var, threadvar, const and
// resourcestring sections and every type form (classes, objects, interfaces,
// records with variant parts, arrays, sets, files, sized strings,
// enumerations, subranges, pointers, procedural types, class references),
// method headings and properties, typed constant values.
//
// Every section opens a definition run (TSymbolDefinitionBlock) that the
// second pass aligns; every declared name goes into the symbol tree; methods
// declared with override are remembered for the inherited-call check.

#include <string>

#include "engine/grammar/GrammarStage.h"

class TSymbolDefinitionBlock;

class TDeclarationGrammar : public TGrammarStage {
  public:
    using TGrammarStage::TGrammarStage;

    // What a type leaves for the declaration around it.
    struct TTypeInfo {
        std::string LastToken;    // the type's last token (the type text of variables)
        bool Procedural = false;  // a procedural type, which read its own ";"
        // The type text of a procedural type written out in the declaration.
        std::string ProceduralText;
        // The type text that variables and fields of this type are entered with.
        const std::string& SymbolType() const { return Procedural ? ProceduralText : LastToken; }
    };

    void ParseTypeSection();
    // A var or threadvar section, or (`fields` set) the fields of a class,
    // recorded in `fields`' run.
    void ParseVarSection(TSymbolDefinitionBlock* fields = nullptr);
    void ParseConstSection();
    void ParseResourceStringSection();
    TTypeInfo ParseType();
    // A type name: "string" and "file" as reserved words, else a qualified
    // identifier (its use marked). Returns it as written.
    std::string ParseTypeIdent();
    // Heading kinds: 0 procedural type, 1 member of a class or interface,
    // 2 heading without body in the interface part. The keyword was read.
    void ParseProcedureHeading(int kind);
    void ParseFunctionHeading(int kind);
    void ParseTypedConstantValue();
    // Hint directives ("deprecated" with its message) after a declaration or
    // a unit heading.
    void ParseHints();

  private:
    TSymbolDefinitionBlock& BeginSection(char separator);
    void EndSection(TSymbolDefinitionBlock& run);
    // A declaration of `name` on the current output line goes into `run`;
    // ExtendRun lets the run reach the current line. Both only while the main
    // file's text is written: the second pass aligns that text alone, and an
    // include's lines are counted in the include's own output.
    void RecordDeclaration(TSymbolDefinitionBlock& run, std::string_view name);
    void ExtendRun(TSymbolDefinitionBlock& run);
    void ParseClassType();
    void ParseInterfaceType();
    void ParseHeritage();
    void ParseInterfaceItem();
    void ParseInterfaceMember();
    void ParseDispProperty();
    void ParseRecordType();
    void ParseFieldList();
    void ParseVariant();
    void ParseArrayType();
    void ParseArrayIndex();
    void ParseEnumeration();
    // A ".." comes before the ";" or "=" that ends the type ahead.
    bool SubrangeAhead();
    void ParseSubrange();
    // For a procedural type (kind 0) returns its type text; its parameters
    // are declared in a scope of their own, dropped when the heading ends.
    std::string ParseHeading(int kind, bool isFunction);
    void ParseProperty();
    void ParsePropertyInterface();
    void ParsePropertySpecifiers();
    void ParseRecordConstant();
    void ParseGuid();
    // Names separated by commas, each with its line (from 1); each goes into
    // `run` when given.
    std::vector<TLineText> ParseNameList(TSymbolDefinitionBlock* run, bool lineAfterComma);
    // Enters `names` (each with its line) with `type` in the current scope.
    void DeclareNames(const std::vector<TLineText>& names, const std::string& type);
    void ExpectColon();
    // The next word ends the section being parsed.
    bool SectionEndAhead();
};
