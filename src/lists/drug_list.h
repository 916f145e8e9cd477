#pragma once

#include "lists/drug_tree.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qla {

class CUserPrompts;

// The folders a list works with, each ending with '/'.
struct CListFolders {
    std::string programData; // the trees, "EMPTYPL.MED", "TCTREE.$ED"
    std::string programDir;  // the program's own folder: the ".GBF" map files
    std::string userData;    // the general list's flag files
};

// The tree side of a drug list window: the drug tree and the class tree with the list's flags
// attached as filters, the list's files and its conversion state. A general list shows the whole
// tree; a My Drugs list filters both trees through its list file (".QLA").
class CDrugList {
public:
    enum class Kind { General, MyDrugs };

    struct Setup {
        Kind kind = Kind::General;
        std::string listPath; // My Drugs: the list file (for a new list, where it will be saved)
        bool isNew = false;
        CListFolders folders;
        EntryTextFn entryText;
        CUserPrompts* prompts = nullptr;
        // Tree files to load instead of the program-data trees (copies saved with the desktop).
        std::string drugTreePath;
        std::string classTreePath;
    };

    explicit CDrugList(Setup setup);
    ~CDrugList();

    // The steps before the trees are loaded: the entry counts of the program-data trees, the
    // checks on a list that is not a table file, the flag files of a general list or a list
    // marked for conversion, and the empty file of a new list. False when the window is not to
    // be created (the user has been told).
    bool Prepare();
    // The first step of Prepare: the entry counts and the tree paths.
    void ReadEntryCounts();
    // Loads both trees and attaches the list's flags, converting a list made for other data or
    // of an older kind. Throws xLoadTreeException when a tree or the list cannot be loaded.
    void LoadTrees();

    // Sets or clears a drug at each of its positions in the tree, with the headings above, and
    // keeps the placeholder row "No drugs in list." exactly while the tree shows nothing else.
    void SetDrugInList(CDrugTree& tree, std::uint32_t identifier, bool on);
    // The row of the first entry holding the identifier's kind and number, opening the headings
    // above it when it is hidden; -1 when the tree has no such entry or the list hides it.
    static int ShowIdentifier(CDrugTree& tree, std::uint32_t identifier);
    // Adds or removes a drug in both trees and marks the list changed.
    void AddDrug(std::uint32_t identifier);
    void RemoveDrug(std::uint32_t identifier);
    // Class-tree entries of a drug kind whose flag word is nonzero.
    int CountListDrugs() const;
    // The position-th of those entries (from 0), 0 past the last: the drugs the list hands to
    // the Interactions Checker.
    std::uint32_t ListDrugAt(int position) const;
    // Bytes a save needs: drugs x 4 + 4 + (drug-tree + class-tree entries) x 2.
    std::uint64_t NeededSaveBytes() const;
    // The save checks (which may ask Retry/Cancel) and the list file written to path; the list
    // then has that path, is no longer new and is unchanged. False when cancelled or failed.
    bool Save(const std::string& path);

    Kind GetKind() const { return m_kind; }
    bool IsPersonal() const { return m_kind == Kind::MyDrugs; }
    bool IsNew() const { return m_new; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    bool IsMarkedForConversion() const { return m_markedForConversion; }
    void SetMarkedForConversion(bool marked) { m_markedForConversion = marked; }
    const std::string& GetConversionSource() const { return m_conversionSource; }

    const std::string& GetListPath() const { return m_listPath; }
    void SetListPath(std::string path) { m_listPath = std::move(path); }
    // The companions of a bare list (empty once it has been gathered into a table file).
    const std::string& GetTcPath() const { return m_tcPath; }
    const std::string& GetCdpPath() const { return m_cdpPath; }
    void SetCompanionPaths(std::string tc, std::string cdp);
    // The list's two bare flag files, when it uses them (a general list, a converted list).
    const std::string& GetFlagPath1() const { return m_flagPath1; }
    const std::string& GetFlagPath2() const { return m_flagPath2; }
    void SetFlagPaths(std::string first, std::string second);

    const CListFolders& GetFolders() const { return m_folders; }
    CUserPrompts* GetPrompts() const { return m_prompts; }
    // Whether the list told the user something went wrong (so its window adds no message).
    bool ToldUser() const { return m_toldUser; }
    void SetToldUser() { m_toldUser = true; }
    const EntryTextFn& GetEntryText() const { return m_entryText; }
    // Entries of "GBTREE.MED" and "TCTREE.MED" in the program-data folder (file size / 4).
    int GetDrugEntryCount() const { return m_drugEntries; }
    int GetClassEntryCount() const { return m_classEntries; }

    CDrugTree* GetDrugTree() const { return m_drugTree.get(); }
    CDrugTree* GetClassTree() const { return m_classTree.get(); }
    void SetTrees(std::unique_ptr<CDrugTree> drugTree, std::unique_ptr<CDrugTree> classTree);

    // Program-data files by name.
    std::string ProgramDataFile(const std::string& name) const;

private:
    void LoadListFilters();

    Kind m_kind;
    std::string m_listPath;
    bool m_new;
    CListFolders m_folders;
    EntryTextFn m_entryText;
    CUserPrompts* m_prompts;
    bool m_toldUser = false;
    std::string m_drugTreePath;
    std::string m_classTreePath;

    int m_drugEntries = 0;
    int m_classEntries = 0;
    bool m_modified = false;
    bool m_markedForConversion = false;
    std::string m_conversionSource;
    std::string m_tcPath;
    std::string m_cdpPath;
    std::string m_flagPath1;
    std::string m_flagPath2;
    std::unique_ptr<CDrugTree> m_drugTree;
    std::unique_ptr<CDrugTree> m_classTree;
};

} // namespace qla
