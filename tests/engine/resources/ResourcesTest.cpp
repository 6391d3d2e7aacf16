/*
 * Exercises the lookup of resources by extensionless path: which file wins, what is cached, what
 * is refused and what gets logged. Tests either point Resources at the read-only fixtures or build
 * a throwaway root with TempRoot, then compare results and captured log lines. The root is global
 * state that is not put back afterwards, so each test sets its own before the first lookup. Many
 * checks count log lines, because a failed lookup gives just an empty result and the log alone
 * tells the reasons apart.
 */
#include "TestSupport.h"

#include <filesystem>
#include <fstream>

namespace restest {
namespace {

namespace fs = std::filesystem;

// A fresh resources root in the temp folder for tests that write files.
class TempRoot {
public:
    // The folder name comes from the suite and test names, so different tests do not share files.
    // Wiping it first clears leftovers of a run that ended before the destructor; a stale file
    // could otherwise satisfy a lookup that should miss.
    TempRoot() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() / ("knotwell_res_" + std::string(info->test_suite_name()) + "_" + info->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "root");
        Resources::SetRoot((m_dir / "root").string());
    }
    ~TempRoot() {
        // The error_code overload keeps a failed delete from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    // With insideRoot false the file lands beside the root folder, still within m_dir, so it is
    // cleaned up with the rest.
    void Write(const std::string& relative, const std::string& content, bool insideRoot = true) const {
        fs::path p = (insideRoot ? m_dir / "root" : m_dir) / relative;
        fs::create_directories(p.parent_path());
        // Binary mode stops newline translation, so the bytes on disk equal the content given. The
        // temporary stream closes at the end of the statement, which makes the file complete
        // before the next lookup.
        std::ofstream(p, std::ios::binary) << content;
    }
    void Remove(const std::string& relative) const { fs::remove(m_dir / "root" / relative); }

private:
    fs::path m_dir;
};

// Gives a missing resource a visible text of its own, so that it differs from an empty file in
// comparisons and failure messages.
std::string Text(const std::optional<std::vector<uint8_t>>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

// Each name drops the strongest candidate of the one before: "all" has four files and gives
// .bytes, "two" has .json and .txt and gives .json, "text" has just .txt. A path that already
// carries its extension must also match as it stands.
TEST(ResourcesTest, LoadBytesTriesBytesJsonTxtThenTheBareName) {
    TempRoot root;
    root.Write("TextFile/all.bytes", "bytes");
    root.Write("TextFile/all.json", "json");
    root.Write("TextFile/all.txt", "txt");
    root.Write("TextFile/all", "bare");
    root.Write("TextFile/two.json", "json");
    root.Write("TextFile/two.txt", "txt");
    root.Write("TextFile/text.txt", "txt");
    root.Write("CsvBin/KNWProps", "bare");
    root.Write("TextFile/named.bytes", "with extension");
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"TextFile/all", "bytes"},     {"TextFile/two", "json"},
        {"TextFile/text", "txt"},      {"CsvBin/KNWProps", "bare"},
        {"TextFile/named.bytes", "with extension"},
    };
    for (auto& c : cases) EXPECT_EQ(Text(Resources::LoadBytes(c.path)), c.expected) << c.path;
}

TEST(ResourcesTest, FixtureBytesAndTextComeBackExactly) {
    LogCapture log;
    Resources::SetRoot(FixtureDir());
    auto level = Resources::LoadBytes("TextFile/Level1");
    ASSERT_TRUE(level);
    // The values 0 and 255 would not survive handling as a C string or as UTF-8 text.
    EXPECT_EQ(*level, (std::vector<uint8_t>{0, 1, 2, 255}));
    EXPECT_EQ(Resources::LoadText("TextFile/Notes").value_or(""), "plain text\n");
    EXPECT_EQ(Resources::LoadBytes("CsvBin/KNWProps")->size(), 9u);  // holds a NUL: not cut as text
    EXPECT_TRUE(log.lines.empty()) << log.All();
}

TEST(ResourcesTest, MissingResourceLogsOncePerPathAndExistsStaysQuiet) {
    LogCapture log;
    TempRoot root;
    EXPECT_FALSE(Resources::Exists("Prefab/nope"));
    EXPECT_FALSE(Resources::LoadBytes("Prefab/nope"));
    EXPECT_FALSE(Resources::LoadBytes("Prefab/nope"));
    // The miss is already logged by LoadBytes, and the typed getters must not report the same path
    // again even though they look for other extensions. Five failing calls on "Prefab/nope"
    // therefore leave one line, and "Prefab/other" adds the second.
    EXPECT_TRUE(Resources::Template("Prefab/nope").IsNull());
    EXPECT_TRUE(Resources::Texture("Prefab/nope").Empty());
    EXPECT_TRUE(Resources::AudioClip("Prefab/nope").Empty());
    EXPECT_FALSE(Resources::LoadBytes("Prefab/other"));
    EXPECT_EQ(log.Count("Resources: not found: Prefab/nope"), 1) << log.All();
    EXPECT_EQ(log.Count("Resources: not found: Prefab/other"), 1);
    EXPECT_EQ(log.lines.size(), 2u) << log.All();
}

TEST(ResourcesTest, PathsThatLeaveTheRootAreRefused) {
    LogCapture log;
    TempRoot root;
    // The file really exists one level above the root, so "../secret" would find it if the path
    // were simply joined on. "TextFile/../../secret" reaches the same place after first going down
    // a folder.
    root.Write("secret.bytes", "outside", /*insideRoot=*/false);
    for (const char* bad : {"../secret", "TextFile/../../secret", "/etc/hostname", "a\\b", ""}) {
        EXPECT_FALSE(Resources::LoadBytes(bad)) << bad;
        EXPECT_FALSE(Resources::Exists(bad)) << bad;
    }
    EXPECT_TRUE(log.Has("Resources: bad path: \"../secret\"")) << log.All();
    // A refused path must stop before the search, so it is reported as bad and not as missing.
    EXPECT_FALSE(log.Has("not found")) << log.All();
}

TEST(ResourcesTest, TexturesCarryTheirFileAndNaturalSize) {
    LogCapture log;
    Resources::SetRoot(FixtureDir());
    struct Case {
        const char* path;
        float width, height;
        bool isVector;
        const char* file;
    } cases[] = {
        {"Sprite/coin", 3, 2, false, "Sprite/coin.png"},
        {"Sprite/coin.png", 3, 2, false, "Sprite/coin.png"},
        {"Sprite/star", 24, 16, true, "Sprite/star.svg"},
        {"Sprite/badge", 120, 60, true, "Sprite/badge.svg"},
    };
    for (auto& c : cases) {
        TextureInfo t = Resources::Texture(c.path);
        ASSERT_FALSE(t.Empty()) << c.path;
        // path repeats the request, with or without extension, while file names what was actually
        // found on disk.
        EXPECT_EQ(t.path, c.path);
        EXPECT_TRUE(t.file.ends_with(c.file)) << t.file;
        EXPECT_FLOAT_EQ(t.width, c.width) << c.path;
        EXPECT_FLOAT_EQ(t.height, c.height) << c.path;
        EXPECT_EQ(t.isVector, c.isVector) << c.path;
    }
    EXPECT_TRUE(log.lines.empty()) << log.All();

    // Comes after the check for an empty log because this lookup is meant to write to it.
    EXPECT_TRUE(Resources::Texture("Sprite/broken").Empty());
    EXPECT_TRUE(log.Has("broken PNG header")) << log.All();
}

TEST(ResourcesTest, SvgWinsOverPngAndContentDecidesTheFormat) {
    LogCapture log;
    TempRoot root;
    root.Write("Sprite/both.svg", R"(<svg width="10" height="20"/>)");
    // This content is no PNG, so choosing it over the SVG would give an empty texture.
    root.Write("Sprite/both.png", "not read");
    // With no extension to go by, the format can come only from the content; the size then comes
    // from the viewBox, 7 by 9.
    root.Write("Sprite/noext", R"(<svg viewBox="0 0 7 9"></svg>)");
    root.Write("Sprite/text.png", "hello");
    root.Write("Sprite/sizeless.svg", "<svg></svg>");
    TextureInfo both = Resources::Texture("Sprite/both");
    EXPECT_TRUE(both.file.ends_with("both.svg"));
    EXPECT_FLOAT_EQ(both.height, 20.f);
    TextureInfo noext = Resources::Texture("Sprite/noext");
    EXPECT_TRUE(noext.isVector);
    EXPECT_FLOAT_EQ(noext.width, 7.f);
    EXPECT_TRUE(Resources::Texture("Sprite/text").Empty());
    EXPECT_TRUE(log.Has("is no PNG or SVG picture")) << log.All();
    // A sizeless SVG is still a picture: the backend can draw it at any size.
    TextureInfo sizeless = Resources::Texture("Sprite/sizeless");
    EXPECT_FALSE(sizeless.Empty());
    EXPECT_EQ(sizeless.width, 0.f);
    EXPECT_TRUE(log.Has("states no width, height or viewBox")) << log.All();
}

TEST(ResourcesTest, AudioClipsFindWavBeforeOgg) {
    TempRoot root;
    root.Write("Audio/a.wav", "w");
    root.Write("Audio/a.ogg", "o");
    root.Write("Audio/b.ogg", "o");
    EXPECT_TRUE(Resources::AudioClip("Audio/a").file.ends_with("a.wav"));
    EXPECT_TRUE(Resources::AudioClip("Audio/b").file.ends_with("b.ogg"));
    EXPECT_EQ(Resources::AudioClip("Audio/b").path, "Audio/b");
    // Switching roots while TempRoot is alive does no harm to its cleanup, which uses the stored
    // m_dir and not the current root.
    Resources::SetRoot(FixtureDir());
    EXPECT_TRUE(Resources::AudioClip("Audio/click").file.ends_with("Audio/click.wav"));
}

TEST(ResourcesTest, TemplatesAreCachedUntilClearedButBytesAreReadFresh) {
    LogCapture log;
    TempRoot root;
    root.Write("Prefab/p.json", R"({"name": "first"})");
    root.Write("TextFile/level.bytes", "v1");
    engine::Template a = Resources::Template("Prefab/p");
    ASSERT_FALSE(a.IsNull());
    EXPECT_EQ(Resources::LoadText("TextFile/level").value_or(""), "v1");

    root.Write("Prefab/p.json", R"({"name": "second"})");
    root.Write("TextFile/level.bytes", "v2");
    root.Write("TextFile/new.bytes", "new");
    engine::Template b = Resources::Template("Prefab/p");
    // The file now says "second", yet the same Id and the old name show that the parsed template
    // was reused. LoadBytes and LoadText have no such memory, so "v2" shows up at once.
    EXPECT_EQ(b.Id(), a.Id());
    EXPECT_EQ(b.Name(), "first");
    EXPECT_EQ(Resources::LoadText("TextFile/level").value_or(""), "v2");
    EXPECT_EQ(Resources::LoadText("TextFile/new").value_or(""), "new");

    // Misses are remembered for the cached kinds too, until the cache goes.
    EXPECT_TRUE(Resources::Texture("Sprite/late").Empty());
    root.Write("Sprite/late.svg", R"(<svg width="1" height="1"/>)");
    EXPECT_TRUE(Resources::Texture("Sprite/late").Empty());

    Resources::ClearCache();
    engine::Template c = Resources::Template("Prefab/p");
    // A new Id after the reload lets callers notice that this is not the template they held, even
    // when the path is the same.
    EXPECT_NE(c.Id(), a.Id());
    EXPECT_EQ(c.Name(), "second");
    EXPECT_FALSE(Resources::Texture("Sprite/late").Empty());
}

TEST(ResourcesTest, BadJsonAndNonObjectTemplatesAreNullWithAReason) {
    LogCapture log;
    Resources::SetRoot(FixtureDir());
    EXPECT_TRUE(Resources::Template("Prefab/broken").IsNull());
    // The failed parse is remembered like a good one: the second call is null again but adds no
    // second log line.
    EXPECT_TRUE(Resources::Template("Prefab/broken").IsNull());
    EXPECT_EQ(log.Count("Resources: bad JSON in"), 1) << log.All();
    EXPECT_TRUE(Resources::Template("Prefab/list").IsNull());
    EXPECT_NE(Resources::LoadJson("Prefab/list"), nullptr);  // fine JSON, just no template
    EXPECT_TRUE(log.Has("Prefab/list is no object template")) << log.All();
    // A null template still knows its path, which lets later messages name what was asked for.
    EXPECT_EQ(Resources::Template("Prefab/broken").path(), "Prefab/broken");
}

}  // namespace
}  // namespace restest
