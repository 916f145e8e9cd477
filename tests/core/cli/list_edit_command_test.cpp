// qla list new/add/remove/show/convert/check and tree --filter/--letters on the sample data: the
// list model's own operations and the list window's opening sequence, from the command line.
#include "data/mem_record_file.h"
#include "data/record_writer.h"
#include "lists/table_file.h"

#include "core/cli/qla_runner.h"
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using qla::test::QlaRun;
using qla::test::ReadWholeFile;

const std::string kData = QLA_BUILD_DATA_DIR;

class ListEditCommand : public ::testing::Test {
protected:
    QlaRun Qla(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data", kData, "--user-data", m_folder.Path()});
        return qla::test::RunQla(args);
    }
    std::string Path(const std::string& name) const { return (m_folder / name).string(); }
    void CopySample(const std::string& name) {
        fs::copy_file(fs::path(kData) / "samples" / name, m_folder / name);
    }
    // The text column of `list show` / `tree` rows.
    static std::vector<std::string> Texts(const std::string& rows) {
        std::vector<std::string> texts;
        std::size_t at = 0;
        while (at < rows.size()) {
            std::size_t end = rows.find('\n', at);
            std::string line = rows.substr(at, end - at);
            texts.push_back(line.substr(line.rfind('\t') + 1));
            at = end == std::string::npos ? rows.size() : end + 1;
        }
        return texts;
    }

    qla::test::CTempFolder m_folder{"qla-list-edit"};
};

// A table of list steps, each followed by the rows the list then shows by name.
TEST_F(ListEditCommand, StepsChangeBothTreesAndTheFile) {
    const std::string list = Path("mine.QLA");
    ASSERT_EQ(Qla({"list", "new", list}).status, 0);
    const std::string empty = ReadWholeFile(list);
    struct Step {
        std::vector<std::string> args;
        std::vector<std::string> rows;
    };
    const std::vector<Step> steps = {
        {{"list", "show", list}, {"No drugs in list."}},
        {{"list", "add", list, "189"}, {"Warfarin 1 mg Tablet"}},
        {{"list", "add", list, "24"}, {"Aspirin 325 mg Tablet", "Warfarin 1 mg Tablet"}},
        {{"list", "add", list, "24"}, {"Aspirin 325 mg Tablet", "Warfarin 1 mg Tablet"}},
        {{"list", "remove", list, "189"}, {"Aspirin 325 mg Tablet"}},
        {{"list", "remove", list, "24"}, {"No drugs in list."}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.args[0] + " " + step.args[1] + " " + step.args.back());
        QlaRun run = Qla(step.args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Texts(Qla({"list", "show", list}).out), step.rows);
    }
    // Back to no drugs: the file is again the empty list as New My Drugs writes it.
    EXPECT_EQ(ReadWholeFile(list), empty);

    ASSERT_EQ(Qla({"list", "add", list, "24"}).status, 0);
    const std::string once = ReadWholeFile(list);
    ASSERT_EQ(Qla({"list", "add", list, "24"}).status, 0);
    EXPECT_EQ(ReadWholeFile(list), once) << "adding a drug already in the list changes nothing";
    QlaRun byClass = Qla({"list", "show", list, "--sort", "class", "--open-all"});
    ASSERT_EQ(byClass.status, 0);
    // Under each of its classes, with the headings above it and nothing else.
    std::vector<std::string> classRows = Texts(byClass.out);
    EXPECT_EQ(classRows.front(), "Heart and Blood Vessel Medicines");
    EXPECT_EQ(std::count(classRows.begin(), classRows.end(), "Aspirin 325 mg Tablet"), 2);
    EXPECT_EQ(Texts(Qla({"tree", "name", "--filter", list}).out),
              std::vector<std::string>{"Aspirin 325 mg Tablet"});
}

TEST_F(ListEditCommand, RefusedRequests) {
    const std::string list = Path("mine.QLA");
    ASSERT_EQ(Qla({"list", "new", list}).status, 0);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"not a number", {"list", "add", list, "x"}, 2, "x is not a drug number"},
        {"no such drug", {"list", "add", list, "60000"}, 1, "the data has no drug 60000"},
        {"list exists", {"list", "new", list}, 1, "already exists"},
        {"not a list", {"list", "add", Path("none.QLA"), "24"}, 1, "is not a My Drugs list"},
        {"unknown verb", {"list", "frobnicate", list}, 2, "usage: qla list"},
        {"bad sort", {"list", "show", list, "--sort", "size"}, 2, "usage: qla list show"},
        {"bad tree option", {"tree", "name", "--filter"}, 2, "usage: qla tree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QlaRun run = Qla(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST_F(ListEditCommand, LetterIndexOfTheNameTree) {
    QlaRun run = Qla({"tree", "name", "--letters"});
    ASSERT_EQ(run.status, 0);
    // One line per letter in the order of the characters, each naming the first entry.
    EXPECT_EQ(run.out.substr(0, 2), "A\t");
    EXPECT_NE(run.out.find("\nW\t"), std::string::npos);
    EXPECT_EQ(run.out.find("\na\t"), std::string::npos);
}

// Each kind of older list, converted in place, with the files it leaves; `check` first tells
// the same outcome and changes nothing.
TEST_F(ListEditCommand, OlderListsConvert) {
    // A list of this data written as the three bare files of an older version: a list that fits.
    const std::string fitting = Path("fits.QLA");
    ASSERT_EQ(Qla({"list", "new", fitting}).status, 0);
    ASSERT_EQ(Qla({"list", "add", fitting, "24", "189"}).status, 0);
    {
        auto names = qla::ReadTableData(fitting, 0);
        auto classes = qla::ReadTableData(fitting, 1);
        auto ids = qla::ReadTableData(fitting, 2);
        ASSERT_TRUE(names && classes && ids);
        fs::remove(fitting);
        ASSERT_TRUE(
            qla::WriteFileBytes(Path("FITS.QLA"), std::string(names->begin(), names->end())));
        ASSERT_TRUE(
            qla::WriteFileBytes(Path("FITS.tc"), std::string(classes->begin(), classes->end())));
        ASSERT_TRUE(qla::WriteFileBytes(Path("FITS.cdp"), std::string(ids->begin(), ids->end())));
    }
    // A table file made for other data: flag tables of another size, the same identifiers.
    const std::string other = Path("other.QLA");
    {
        const std::string source = Path("source.QLA");
        ASSERT_EQ(Qla({"list", "new", source}).status, 0);
        ASSERT_EQ(Qla({"list", "add", source, "24", "189"}).status, 0);
        auto ids = qla::ReadTable(source, 2);
        ASSERT_TRUE(ids);
        qla::CMemRecordFile names;
        qla::CMemRecordFile classes;
        ASSERT_TRUE(names.Create(nullptr, 2, 40));
        ASSERT_TRUE(classes.Create(nullptr, 2, 50));
        qla::CRecordFile* tables[] = {&names, &classes, ids.get()};
        ASSERT_TRUE(qla::WriteTableFile(other, tables));
        fs::remove(source);
    }
    for (const char* name : {"HEARTLST.QLA", "HEARTLST.tc", "HEARTLST.cdp", "MYMEDS.QLA"}) {
        CopySample(name);
    }
    fs::copy_file(m_folder / "HEARTLST.QLA", m_folder / "NOCDP.QLA");
    fs::copy_file(m_folder / "HEARTLST.tc", m_folder / "NOCDP.tc");

    struct Case {
        const char* file;
        const char* kind;
        int drugs;
        int rows; // a drug with a brand name stands by name under both of its names
        std::vector<std::string> left; // files of the list's base name afterwards
    };
    const std::vector<Case> cases = {
        {"FITS.QLA", "bare list of an older version, fitting this data", 2, 2, {"FITS.QLA"}},
        {"HEARTLST.QLA",
         "bare list made for other data: converted from its drug identifiers",
         5,
         6,
         {"HEARTLST.QLA"}},
        {"NOCDP.QLA",
         "bare list made for other data: its identifiers are made from the old class",
         5,
         6,
         {"NOCDP.QLA"}},
        {"MYMEDS.QLA",
         "list of version 410: converted through its map file",
         6,
         7,
         {"MYMEDS.410", "MYMEDS.QLA"}},
        {"other.QLA",
         "list made for other data: converted from its drug identifiers",
         2,
         2,
         {"other.QLA"}},
    };
    auto filesOf = [&](const std::string& file) {
        std::string base = file.substr(0, file.size() - 4);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder.Path())) {
            std::string name = entry.path().filename().string();
            if (name.rfind(base + ".", 0) == 0) {
                names.push_back(name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Path(c.file);
        const std::string before = ReadWholeFile(path);
        const auto filesBefore = filesOf(c.file);
        QlaRun check = Qla({"list", "check", path});
        ASSERT_EQ(check.status, 0) << check.err;
        EXPECT_EQ(check.out.rfind(c.kind, 0), 0u) << check.out;
        EXPECT_NE(check.out.find("drugs " + std::to_string(c.drugs) + "\n"), std::string::npos);
        EXPECT_EQ(ReadWholeFile(path), before) << "check changes nothing";
        EXPECT_EQ(filesOf(c.file), filesBefore);

        QlaRun convert = Qla({"list", "convert", path});
        ASSERT_EQ(convert.status, 0) << convert.err;
        EXPECT_EQ(convert.out, check.out + "saved " + path + "\n");
        EXPECT_EQ(filesOf(c.file), c.left);
        EXPECT_TRUE(qla::IsTableFile(path));
        QlaRun show = Qla({"list", "show", path});
        ASSERT_EQ(show.status, 0) << show.err;
        EXPECT_EQ(static_cast<int>(Texts(show.out).size()), c.rows);
    }
    // The messages the window shows while converting go to stderr.
    QlaRun again = Qla({"list", "check", Path("FITS.QLA")});
    EXPECT_EQ(again.out.rfind("My Drugs list of this data: opens as it is", 0), 0u);
}

} // namespace
