/*
 * Supplies the module's row texts and column titles in English and in German. Each factory returns
 * a whole TDataTexts whose brace lists follow the struct's member order: seven status values, five
 * severity values, the description prompt, the no-name text, then the map of column titles.
 */
#include "database/DataTexts.h"

// A column missing from Labels is titled with its own name. For example, label("Area") answers
// "Area" with either language set shown here.
std::string TDataTexts::label(const std::string& column) const {
    const auto found = Labels.find(column);
    return found == Labels.end() ? column : found->second;
}

// Order matters in the status and severity lists, because SeedRows marks index 0 of each as the
// default. Here that makes "reported" and "crash" the seeded defaults.
TDataTexts TDataTexts::English() {
    return {{"reported", "delegated", "in process", "fixed", "outdated", "will not be done",
             "not recreated"},
            {"crash", "bad function", "minor function", "cosmetic", "suggestion"},
            "Provide a short description here",
            "noname",
            {{"Project", "Project Name"},
             {"ProjectFile", "Delphi Project File (*.dpr)"},
             {"Creator", "Creator"},
             {"Created", "Created"},
             {"Module", "Module"},
             {"FuncName", "Function"},
             {"FuncDate", "Last Change"},
             {"FuncCRC", "CRC"},
             {"Programmer", "Programmer"},
             {"Cyclomatic", "Compl."},
             {"LOC", "LOC"},
             {"Nesting", "Nesting"},
             {"Comments", "Comm."}}};
}

TDataTexts TDataTexts::German() {
    return {{"gemeldet", "zugewiesen", "in Bearbeitung", "korrigiert", "nicht mehr gültig",
             "wird nicht bearbeited", "nicht nachvollziehbar"},
            {"Absturz", "Funktionsfehler", "Kleinerer Fehler", "Schönheitsfehler",
             "Verbesserungsvorschlag"},
            "Bitte hier eine kurze Notiz",
            "keinName",
            {{"Project", "Projektname"},
             {"ProjectFile", "Delphi Projektdatei"},
             {"Creator", "Anleger"},
             {"Created", "Angelegt"},
             {"Module", "Modul"},
             {"FuncName", "Funktion"},
             {"FuncDate", "Änderung"},
             {"FuncCRC", "CRC"},
             {"Programmer", "Programmierer"},
             {"Cyclomatic", "Kompl."},
             {"LOC", "LOC"},
             {"Nesting", "Schacht."},
             {"Comments", "Komm."}}};
}
