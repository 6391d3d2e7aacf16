// knotwell-tables: compiles the designer tables (data/tables/*.csv) into the binaries the game loads
// (resources/CsvBin/*.bytes), and prints a binary back as CSV for review.
//
//   knotwell-tables compile --table GameProps --key mID --names data/tables/names/TextIds.csv
//                           -o resources/CsvBin/KNWProps.bytes data/tables/KNWProps.csv
//   knotwell-tables dump --table GameProps resources/CsvBin/KNWProps.bytes
//   knotwell-tables list
//
// Exit status: 0 done, 1 the input has errors (printed as file:line:column: error: ...), 2 bad usage.
#include "formats/proto/ConfigTables.pb.h"
#include "tools/tables/TableCompiler.h"

#include <CLI/CLI.hpp>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using google::protobuf::Descriptor;
using google::protobuf::FileDescriptor;
using google::protobuf::Message;

namespace {

const FileDescriptor* TablesFile() { return knotwell::tables::GameProps::descriptor()->file(); }

// The table classes: the messages of the tables file whose field 1 holds rows.
std::vector<const Descriptor*> TableClasses() {
    std::vector<const Descriptor*> tables;
    for (int i = 0; i < TablesFile()->message_type_count(); ++i) {
        const Descriptor* d = TablesFile()->message_type(i);
        if (TableCompiler::RowField(d)) tables.push_back(d);
    }
    return tables;
}

// Matches the class's short name, without its package. The factory keeps the prototype, while the
// message New() returns belongs to the caller. An unknown name is reported here, so callers only
// turn null into exit status 2.
std::unique_ptr<Message> NewTable(const std::string& name) {
    for (const Descriptor* d : TableClasses()) {
        if (d->name() == name) {
            const Message* prototype = google::protobuf::MessageFactory::generated_factory()->GetPrototype(d);
            return std::unique_ptr<Message>(prototype->New());
        }
    }
    std::cerr << "knotwell-tables: unknown table class '" << name << "' (knotwell-tables list shows them)\n";
    return nullptr;
}

// Reads in binary mode, since it loads serialized tables as well as CSV and their bytes must come
// through unchanged. A file that cannot be opened gives nullopt, which callers can tell from the
// empty string of an empty file.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << path << ": error: cannot be read\n";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Written beside the target and renamed over it, so a reader (or a second build running at the same
// time) never sees half a table.
bool WriteFileAtomically(const std::string& path, const std::string& data) {
    std::error_code ec;
    const fs::path target(path);
    // The result is not looked at here: if the folder could not be made, opening the temporary
    // file fails below.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // The process id keeps two runs with the same target apart: process 1234 writing a.bytes uses
    // a.bytes.tmp1234. Staying in the target's folder keeps the rename within one file system.
    const fs::path temp = target.string() + ".tmp" + std::to_string(::getpid());
    {
        // The enclosing block closes the stream before the rename, which would otherwise publish a
        // file whose last bytes are still in the buffer.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        // A failed open shows up here as well, since the stream stays in its failed state through
        // the write.
        if (!out) {
            std::cerr << path << ": error: cannot be written\n";
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        // Printed before the clean-up, which reuses ec and would overwrite the reason.
        std::cerr << path << ": error: cannot be written (" << ec.message() << ")\n";
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// Goes to standard error, so standard output carries nothing but the results of dump and list.
void Print(const std::vector<Diagnostic>& diagnostics) {
    for (const Diagnostic& d : diagnostics) std::cerr << d.ToString() << '\n';
    if (diagnostics.size() >= TableCompiler::MaxDiagnostics) std::cerr << "(stopped after " << diagnostics.size() << " errors)\n";
}

// Returns the exit status: 2 for an unknown table class, 1 for a failure after that. The output is
// touched only once the table has compiled and been serialized, so errors in the input leave an
// earlier binary as it was.
int Compile(const std::string& tableName, const std::string& input, const std::string& output,
            const std::string& key, const std::vector<std::string>& nameFiles) {
    auto table = NewTable(tableName);
    if (!table) return 2;
    NameTable names;
    // The files share one NameTable, so a name defined in two of them stops the run.
    for (const std::string& file : nameFiles) {
        auto text = ReadFile(file);
        if (!text) return 1;
        std::vector<Diagnostic> diagnostics;
        if (!names.Load(*text, file, diagnostics)) {
            Print(diagnostics);
            return 1;
        }
    }
    auto text = ReadFile(input);
    if (!text) return 1;
    TableCompileOptions options;
    options.keyColumn = key;
    // options only borrows names, which must outlive the call below. Without --names the table is
    // empty and integer cells take numbers only.
    options.names = &names;
    std::vector<Diagnostic> diagnostics;
    if (!TableCompiler::Compile(*text, input, *table, options, diagnostics)) {
        Print(diagnostics);
        return 1;
    }
    std::string bytes;
    if (!table->SerializeToString(&bytes)) {
        std::cerr << input << ": error: the table cannot be serialized\n";
        return 1;
    }
    return WriteFileAtomically(output, bytes) ? 0 : 1;
}

// The caller has to name the class because the serialized bytes do not. Nothing reaches standard
// output unless the whole file has parsed.
int Dump(const std::string& tableName, const std::string& input) {
    auto table = NewTable(tableName);
    if (!table) return 2;
    auto bytes = ReadFile(input);
    if (!bytes) return 1;
    if (!table->ParseFromString(*bytes)) {
        std::cerr << input << ": error: not a " << tableName << " table\n";
        return 1;
    }
    std::cout << TableCompiler::Dump(*table);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Compiles the designer tables (CSV) into the game's table binaries"};
    app.require_subcommand(1);

    // compile and dump bind some of the same variables, which works because exactly one subcommand
    // is accepted per run.
    std::string tableName, input, output, key;
    std::vector<std::string> nameFiles;
    CLI::App* compile = app.add_subcommand("compile", "CSV to a table binary");
    compile->add_option("--table", tableName, "table class, such as GameProps")->required();
    compile->add_option("--key", key, "key column: required, and its values must not repeat");
    compile->add_option("--names", nameFiles, "CSV of names (Name,Value) that integer cells may use");
    compile->add_option("-o,--output", output, "the .bytes file to write")->required();
    compile->add_option("input", input, "the CSV file")->required();

    CLI::App* dump = app.add_subcommand("dump", "a table binary as CSV on standard output");
    dump->add_option("--table", tableName, "table class, such as GameProps")->required();
    dump->add_option("input", input, "the .bytes file")->required();

    app.add_subcommand("list", "the table classes and their row classes");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit prints the help or the error and gives 0 for --help. Its other codes become 2,
        // because 1 is kept for errors in the input.
        return app.exit(e) == 0 ? 0 : 2;
    }
    if (*compile) return Compile(tableName, input, output, key, nameFiles);
    if (*dump) return Dump(tableName, input);
    // Only list is left at this point, since the parse above demands one of the three subcommands.
    for (const Descriptor* d : TableClasses()) {
        std::cout << d->name() << " " << TableCompiler::RowField(d)->message_type()->name() << '\n';
    }
    return 0;
}
