#include "tests/persistence/PersistenceTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace persistence_test {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "knotwell-persistence-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

LogCapture::LogCapture()
    : m_listener([this](DebugLog::Level, const std::string&, const std::string& line) { m_lines.push_back(line); }) {}

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const auto& line : m_lines) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

std::filesystem::path FixturePath(std::string_view name) {
    return std::filesystem::path(KNOTWELL_NRBF_FIXTURES) / (std::string(name) + ".bytes");
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace persistence_test
