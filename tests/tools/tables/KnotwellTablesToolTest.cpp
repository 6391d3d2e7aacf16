// The command-line tool as the build runs it: exit status, messages, and what it writes.
#include "formats/proto/ConfigTables.pb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test starts with an empty folder that holds just the names file; tables and compiled output
// are added by the test.
class KnotwellTablesTool : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("knotwell_tables_tool_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // Maps text keys to numbers. Compile passes this file every time, so a cell may hold
        // either a key or its number.
        Write("names.csv", "Name,Value\nKEY_PROP_CELL_NAME,4100\nKEY_PROP_CELL_DESC,4101\n");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path Write(const std::string& name, const std::string& text) {
        // Binary mode matters here: the tests choose between \r\n and \n themselves, and the junk
        // table is not text at all.
        std::ofstream(m_dir / name, std::ios::binary) << text;
        return m_dir / name;
    }
    std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    struct Run {
        int status = -1;
        std::string out, err;
    };
    // Waits for the tool to finish before reading its output, so files it wrote can be checked as
    // soon as this returns.
    Run Tool(const std::string& args) {
        const fs::path out = m_dir / "stdout.txt", err = m_dir / "stderr.txt";
        const std::string command = std::string(KNOTWELL_TABLES_EXE) + " " + args + " >" + out.string() + " 2>" + err.string();
        const int raw = std::system(command.c_str());
        Run run;
        // A tool killed by a signal gives -1, which matches none of the statuses the tests expect.
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = Read(out);
        run.err = Read(err);
        return run;
    }
    // The usual compile call: rows are keyed by mID, so a repeated mID is an error. Usage tests
    // pass another table name or call Tool directly.
    Run Compile(const fs::path& csv, const fs::path& bytes, const std::string& table = "GameProps") {
        return Tool("compile --table " + table + " --key mID --names " + (m_dir / "names.csv").string() + " -o " +
                    bytes.string() + " " + csv.string());
    }

    fs::path m_dir;
};

TEST_F(KnotwellTablesTool, CompiledBytesDecodeAsTheGeneratedTable) {
    // The first row fills each column and the second leaves most of them empty. The #Note column
    // is no field of the table; its quoted comma must not shift the other cells.
    const fs::path csv = Write("Props.csv",
                               "mID,mName,mLocName,mLocText,mSprite,mCount,mPrice,mStartLevel,#Note\r\n"
                               "101,CELL,KEY_PROP_CELL_NAME,KEY_PROP_CELL_DESC,props/cell,1,100,3,\"box, extra\"\r\n"
                               "7,\"say \"\"hi\"\"\",0,,,,-1,,\r\n");
    // The out folder does not exist yet, so the tool has to create it.
    const fs::path bytes = m_dir / "out" / "Props.bytes";
    Run run = Compile(csv, bytes);
    ASSERT_EQ(run.status, 0) << run.err;

    knotwell::tables::GameProps table;
    ASSERT_TRUE(table.ParseFromString(Read(bytes)));
    ASSERT_EQ(table.mszdatalist_size(), 2);
    const auto& cell = table.mszdatalist(0);
    EXPECT_EQ(cell.mid(), 101);
    EXPECT_EQ(cell.mname(), "CELL");
    // KEY_PROP_CELL_NAME was looked up in names.csv and stored as its number.
    EXPECT_EQ(cell.mlocname(), 4100);
    EXPECT_EQ(cell.mloctext(), 4101);
    EXPECT_EQ(cell.msprite(), "props/cell");
    EXPECT_EQ(cell.mcount(), 1);
    EXPECT_EQ(cell.mprice(), 100);
    EXPECT_EQ(cell.mstartlevel(), 3);
    // The CSV has no such column, and the field stays unset instead of becoming 0.
    EXPECT_FALSE(cell.has_mpriceunit());
    const auto& other = table.mszdatalist(1);
    EXPECT_EQ(other.mname(), "say \"hi\"");
    EXPECT_EQ(other.mprice(), -1);

    // And back to CSV for review; that text compiles to the same bytes.
    Run dump = Tool("dump --table GameProps " + bytes.string());
    ASSERT_EQ(dump.status, 0) << dump.err;
    // The keys come out as numbers and the note is gone. The empty cell between 100 and 3 is the
    // unset price unit, since the dump has a column for it although the source had none.
    EXPECT_NE(dump.out.find("101,CELL,4100,4101,props/cell,1,100,,3,,\n"), std::string::npos) << dump.out;
    const fs::path again = m_dir / "again.bytes";
    // Compiling the dump checks that unset fields survive the trip: had an empty cell become 0 or
    // an empty string, the bytes would differ.
    ASSERT_EQ(Compile(Write("dumped.csv", dump.out), again).status, 0);
    EXPECT_EQ(Read(again), Read(bytes));
}

// The build stops on each of these, with the place of the fault, and writes nothing.
TEST_F(KnotwellTablesTool, BadTablesFailWithTheirPlace) {
    struct Case {
        const char* csv;
        const char* where;  // line:column
        const char* message;
    };
    // The place is that of the guilty cell. In the repeated header the second mID starts at column
    // 11, after mID, and mName, with their commas; a row that is too long is placed at its first
    // surplus field; a duplicate key is placed at the later row.
    const Case cases[] = {
        {"mID,mNam\n1,x\n", "1:5", "unknown column 'mNam'"},
        {"mID,mPrice\n1,cheap\n", "2:3", "'cheap' is not a whole number, nor a known name (column mPrice)"},
        {"mID,mName,mID\n1,x,2\n", "1:11", "column 'mID' appears twice"},
        {"mID,mName\n1,x,y\n", "2:5", "row has 3 fields, the header has 2"},
        {"mID,mName\n1,\"x\"y\n", "2:6", "after the closing quote"},
        {"mID,mName\n1,\"open\n", "2:3", "quoted field is not closed"},
        {"mID,mName\n1,a\n1,b\n", "3:1", "duplicate mID 1"},
        {"mID,mLocName\n1,KEY_TYPO\n", "2:3", "'KEY_TYPO' is not a whole number, nor a known name"},
    };
    int index = 0;
    for (const Case& c : cases) {
        const fs::path csv = Write("Bad" + std::to_string(index) + ".csv", c.csv);
        // Each case has its own output name, so the check for a missing file cannot be misled by
        // another case.
        const fs::path bytes = m_dir / ("Bad" + std::to_string(index) + ".bytes");
        ++index;
        Run run = Compile(csv, bytes);
        EXPECT_EQ(run.status, 1) << c.csv;
        const std::string expected = csv.string() + ":" + c.where + ": error: ";
        // Searching from position 0 and expecting 0 tests that stderr starts with this text: path,
        // line, column, then the word error.
        EXPECT_EQ(run.err.rfind(expected, 0), 0u) << c.csv << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.csv << "\n" << run.err;
        EXPECT_FALSE(fs::exists(bytes)) << c.csv;
    }
}

TEST_F(KnotwellTablesTool, AFailedCompileLeavesThePreviousBinary) {
    const fs::path bytes = m_dir / "Props.bytes";
    ASSERT_EQ(Compile(Write("good.csv", "mID\n1\n"), bytes).status, 0);
    // Kept from the good compile; the failed one below targets the same file and must not truncate
    // or replace it.
    const std::string before = Read(bytes);
    EXPECT_EQ(Compile(Write("bad.csv", "mID\nx\n"), bytes).status, 1);
    EXPECT_EQ(Read(bytes), before);
}

TEST_F(KnotwellTablesTool, UsageErrors) {
    // An unknown table is a usage error, status 2, even though the CSV itself is fine.
    EXPECT_EQ(Compile(Write("t.csv", "mID\n1\n"), m_dir / "t.bytes", "NoSuchTable").status, 2);
    EXPECT_EQ(Tool("compile --table GameProps " + (m_dir / "t.csv").string()).status, 2);  // no -o
    // The command is well formed here and only the file is absent, so the status is 1, not 2.
    Run missing = Compile(m_dir / "absent.csv", m_dir / "t.bytes");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("absent.csv: error: cannot be read"), std::string::npos) << missing.err;
    // Each 0xff says that another byte of the number follows, so the text ends inside the first
    // protobuf tag and cannot be parsed.
    Run notATable = Tool("dump --table GameProps " + Write("junk.bytes", "\xff\xff\xff").string());
    EXPECT_EQ(notATable.status, 1);
    EXPECT_NE(notATable.err.find("not a GameProps table"), std::string::npos);
}

TEST_F(KnotwellTablesTool, ListsEveryTableClassWithItsRows) {
    Run run = Tool("list");
    ASSERT_EQ(run.status, 0);
    // Each line holds a table class and its row class; the line end in the search makes sure
    // nothing follows the row name.
    EXPECT_NE(run.out.find("GameProps GamePropsItem\n"), std::string::npos);
    EXPECT_NE(run.out.find("SudokuArea SudokuAreaItem\n"), std::string::npos);
    EXPECT_EQ(run.out.find("GamePropsItem GamePropsItem"), std::string::npos);  // rows are not tables
}

} // namespace
