// knotwell-nrbf: looks inside level and save files.
//   knotwell-nrbf dump FILE    the decoded object graph as JSON on stdout
//   knotwell-nrbf --help       the usage (also after dump)
// Exit codes: 0 done, 1 unreadable or undecodable file, 2 usage error (unknown options included).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/nrbf/Reader.h"
#include "tools/nrbf/JsonDump.h"

namespace {

constexpr const char* kUsage =
    "usage: knotwell-nrbf dump FILE\n"
    "  dump FILE   print the object graph of FILE as JSON: {\"root\": ...}\n";

int Dump(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << "knotwell-nrbf: cannot open " << path << "\n";
        return 1;
    }
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        std::cerr << "knotwell-nrbf: cannot read " << path << "\n";
        return 1;
    }
    const nrbf::ReadResult root = nrbf::Read(data);
    if (!root) {
        std::cerr << "knotwell-nrbf: " << path << ": " << root.ErrorMessage() << "\n";
        return 1;
    }
    nlohmann::ordered_json out;
    out["root"] = nrbf::ToJson(root.Value());
    std::cout << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    return 0;
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if ((args.size() == 1 && IsHelp(args[0])) || (args.size() == 2 && args[0] == "dump" && IsHelp(args[1]))) {
        std::cout << kUsage;
        return 0;
    }
    // dump takes no options: anything else starting with '-' is a mistake, not a file name (write
    // ./-name for a file that starts with one).
    if (args.size() != 2 || args[0] != "dump" || args[1].starts_with("-")) {
        if (!args.empty() && args.back().starts_with("-")) std::cerr << "knotwell-nrbf: unknown option " << args.back() << "\n";
        std::cerr << kUsage;
        return 2;
    }
    return Dump(args[1]);
}
