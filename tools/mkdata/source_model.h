#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qla::mkdata {

// The data set as its authors write it, before any record numbers exist. Identifiers ("id") are
// the words the source files use to refer to each other; `where` is "file: field" for messages.

struct SourceText {
    std::string id;
    std::string text;
    std::string where;
};

struct SourceForm {
    std::string id;
    std::string text; // "Tablet%film-coated": short form before the '%'
    int code = 0;     // form number for searching, and the drug's icon in the trees (1-31)
    std::string where;
    // The icon in the trees when it must differ from the code (0: the code): headings use icon
    // 1, so a form whose code is 1 or 2 would otherwise show a heading's folder.
    int icon = 0;
};

struct SourceClass {
    std::string id;
    std::string name;
    std::string overview;
    std::string topic; // slide-show topic code of drugs in this class, "" for none
    int parent = -1;   // index into SourceData::classes
    int level = 0;
    std::string where;
};

struct SourceCondition {
    std::string id;
    std::string name;
    std::string where;
};

// Adult daily dose limits in thousandths of the unit.
struct SourceDose {
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
    std::int64_t lowestUnits = 0;
    std::int64_t highestUnits = 0;
    int doseUnit = 0;  // low four bits of the unit code
    int unitsKind = 0; // high four bits
    bool operator<(const SourceDose& o) const;
    bool operator==(const SourceDose& o) const = default;
};

struct SourcePicture {
    std::string shape = "round";  // one of PillShapes()
    std::string colour = "white"; // one of PillColours()
    std::string colour2;          // second half of a capsule
    std::string imprint;          // front side as printed ("QL 325"), "" for none
    std::string imprint2;         // back side, "" for none
    int width = 3;                // in eighths of an inch
    int height = 3;
    bool inFolder = false; // stored as PILLS/<9th digit>/<8 digits>.<9th digit>
};

struct SourceProduct {
    std::string name; // drug name; the generic name when empty
    std::string strength;
    std::string form; // form id
    char availability = 'F';
    std::string ndc; // 11 digits
    std::optional<SourceDose> dose;
    bool noDose = false;
    // What one unit holds in the dose's terms when the strength says it otherwise (a
    // combination's first ingredient, elemental iron); "" to read it from the strength.
    std::string doseStrength;
    // Label warnings and food monographs of this product when they differ from the drug's.
    std::optional<std::vector<std::string>> labels;
    std::optional<std::vector<std::string>> foods;
    std::vector<std::string> classes; // class ids; the generic's when empty
    std::optional<SourcePicture> picture;
    bool newInThisRelease = false; // absent from the older data the sample old lists use
    std::string where;
};

struct SourceContraindication {
    std::string condition;
    int severity = 0;
    std::string reference;
    std::string where;
};

struct SourceGeneric {
    std::string id; // file stem
    std::string file;
    std::string generic;                 // generic name
    std::string title;                   // information title (section 0)
    std::map<int, std::string> sections; // section number -> markup
    bool medicalAlert = false;
    std::vector<std::string> allergies;
    std::vector<std::string> labels;
    std::vector<std::string> foods;
    std::vector<std::string> indications;
    std::vector<SourceContraindication> contraindications;
    std::string duplicationClass;
    std::vector<std::string> ingredients;
    std::vector<std::string> classes;
    std::string topic;
    std::optional<SourceDose> dose;
    std::vector<std::string> related; // other generics worth a look (kept for the README only)
    std::vector<SourceProduct> products;
};

struct SourceInteraction {
    std::string id;
    int number = 0;                    // monograph number 1-499
    std::vector<std::string> drugs;    // generic ids
    std::vector<std::string> partners; // generic ids
    std::string reference;             // up to 30 characters, "" for none
    std::string severity;              // "major", "moderate", "minor"
    std::string text;                  // monograph markup
    std::string where;
};

struct SourceFood {
    std::string id;
    int number = 0; // monograph number 1-255
    std::string title;
    std::string text;
    std::string where;
};

struct SourceDuplicationClass {
    std::string id;
    int number = 0; // 1-255
    std::string name;
    std::string where;
};

struct SourceIngredient {
    std::string id;
    int code = 0; // 1-65535
    std::string where;
};

struct SourceOldList {
    std::string name; // base file name
    std::vector<std::string> ndcs;
    std::string where;
};

struct SourceData {
    std::vector<SourceForm> forms;
    std::vector<SourceClass> classes; // outline pre-order
    std::vector<SourceCondition> conditions;
    std::vector<SourceText> references; // condition references
    std::vector<SourceText> labels;
    std::vector<SourceText> allergies;
    std::vector<SourceFood> foods;
    std::vector<SourceInteraction> interactions;
    std::vector<SourceDuplicationClass> duplicationClasses;
    std::vector<SourceIngredient> ingredients;
    std::map<std::string, std::string> texts; // shared texts, "@id" in a section
    std::string importantNote;                // default Important Note text
    std::string medicalAlertText;             // section 9 text for drugs with medical_alert
    std::vector<SourceGeneric> generics;
    std::vector<SourceOldList> bareLists;
    std::vector<SourceOldList> version410Lists;
};

} // namespace qla::mkdata
